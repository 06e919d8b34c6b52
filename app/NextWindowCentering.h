#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Centres the next window that becomes active (in practice the folder dialog of "Browse...")
// on the monitor of the window that was active when the hook was installed, then removes
// itself. One per process: installing again replaces a hook that is still waiting.
class NextWindowCentering : public QObject {
    Q_OBJECT

public:
    static void install();
    static bool isInstalled();
    // Removes a hook that is still waiting; nothing happens when none is.
    static void uninstall();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit NextWindowCentering(QWidget* activeWindow);
    void remove();

    QPointer<QWidget> m_activeWindow;
};
