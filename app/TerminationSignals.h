#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// SIGTERM (the end of a session), SIGINT and SIGHUP, turned into a signal on the UI thread.
// The handler only writes the signal's number into a pipe; the pipe's read end wakes the
// event loop, where the program ends as its close would.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void received(int signal);

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};

// What the program does on such a signal: every event loop ends (no message box waits for
// an answer), the main window closes and saves the settings, and the program ends; the
// main window's end then ends the running chains, which remove their temporary files.
void CloseOnTerminationSignals(TerminationSignals& source, QWidget& mainWindow);
