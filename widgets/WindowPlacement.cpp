/*
 * Centres a top-level window, frame included, on the screen it is on, falling back to the first
 * screen and doing nothing without one.
 */
#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QPoint CenteredTopLeft(const QRect& area, const QSize& windowSize) {
    // An area at 0,0 of 1920x1080 and a window of 800x600 give (560, 240).
    return {area.left() + (area.width() - windowSize.width()) / 2,
            area.top() + (area.height() - windowSize.height()) / 2};
}

QScreen* ScreenOf(const QWidget* window) {
    if (window != nullptr && window->screen() != nullptr)
        return window->screen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

void CenterOnScreen(QWidget* window) {
    if (const QScreen* screen = ScreenOf(window))
        window->move(CenteredTopLeft(screen->geometry(), window->frameGeometry().size()));
}
