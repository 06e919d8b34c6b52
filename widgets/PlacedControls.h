#pragma once

#include <QLatin1String>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;

// The windows place every control at a fixed spot, as their layouts are drawn in pixels.
// Each control is named by its role, so tests and accessibility tools can find it.

// Names an existing control and puts it at geometry.
template <typename Control>
Control* Place(Control* control, const char* name, const QRect& geometry) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

// A new control of the given kind, named and placed.
template <typename Control>
Control* PlaceNew(QWidget* parent, const char* name, const QRect& geometry) {
    return Place(new Control(parent), name, geometry);
}

// A label sized to its text, its top-left corner at position.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint position);
// A label in a box of its own.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry);

// A push button that never becomes the dialog's default by taking the focus.
QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text,
                         const QRect& geometry);

// A button showing a picture, with its text under it when it has one.
QToolButton* PlacePictureButton(QWidget* parent, const char* name, const QString& text,
                                const QString& picture, QSize pictureSize, const QRect& geometry);
