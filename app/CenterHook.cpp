#include "app/CenterHook.h"

#include "app/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

QPointer<CenterHook> s_installed;

} // namespace

CenterHook::CenterHook(QWidget* activeForm) : QObject(qApp), m_activeForm(activeForm) {}

void CenterHook::Install() {
    delete s_installed.data();
    s_installed = new CenterHook(QApplication::activeWindow());
    qApp->installEventFilter(s_installed);
}

bool CenterHook::Installed() {
    return !s_installed.isNull();
}

void CenterHook::Remove() {
    qApp->removeEventFilter(this);
    s_installed = nullptr;
    deleteLater();
}

bool CenterHook::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
        return false;
    // Activation is also announced to every widget inside the window; only the window moves.
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    Remove();
    if (const QScreen* screen = ScreenOf(m_activeForm))
        window->move(CenteredTopLeft(screen->geometry(), window->frameGeometry().size()));
    return false;
}
