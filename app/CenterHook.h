#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Centres the next window that becomes active (in practice the folder dialog of "Browse...")
// on the monitor of the window that was active when the hook was installed, then removes
// itself. One per process: installing again replaces a hook that is still waiting.
class CenterHook : public QObject {
    Q_OBJECT

public:
    static void Install();
    static bool Installed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CenterHook(QWidget* activeForm);
    void Remove();

    QPointer<QWidget> m_activeForm;
};
