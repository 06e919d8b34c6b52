#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Top-left corner that centres a window of the given outer size in area; the halves are
// truncated toward zero, so a window larger than the area sticks out on both sides alike.
QPoint CenteredTopLeft(const QRect& area, const QSize& windowSize);

// The monitor a window is on, else the first monitor; null only without any screen.
QScreen* ScreenOf(const QWidget* window);

// Moves a top-level window, frame included, to the middle of the monitor it is on.
void CenterOnScreen(QWidget* window);
