/*
 * Keeps at most one application-wide event filter, held in a guarded pointer that clears itself
 * when the filter is deleted. install records the window active at that moment, and the first
 * top-level window activated afterwards is moved to the centre of that window's screen. The filter
 * then takes itself out.
 */
#include "app/NextWindowCentering.h"

#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

namespace {

QPointer<NextWindowCentering> s_installed;

} // namespace

NextWindowCentering::NextWindowCentering(QWidget* activeWindow)
    : QObject(qApp), m_activeWindow(activeWindow) {}

void NextWindowCentering::install() {
    // A hook still waiting is deleted first, so only one filter ever watches.
    delete s_installed.data();
    s_installed = new NextWindowCentering(QApplication::activeWindow());
    qApp->installEventFilter(s_installed);
}

bool NextWindowCentering::isInstalled() {
    return !s_installed.isNull();
}

void NextWindowCentering::uninstall() {
    if (s_installed)
        s_installed->remove();
}

void NextWindowCentering::remove() {
    qApp->removeEventFilter(this);
    s_installed = nullptr;
    // Deferred, because remove can run inside eventFilter while the filter is still handling the
    // event.
    deleteLater();
}

bool NextWindowCentering::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
        return false;
    // Activation is also announced to every widget inside the window; only the window moves.
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow())
        return false;
    remove();
    // If the recorded window is gone or no screen is found, the new window stays where it opened.
    if (const QScreen* screen = ScreenOf(m_activeWindow))
        window->move(CenteredTopLeft(screen->geometry(), window->frameGeometry().size()));
    return false;
}
