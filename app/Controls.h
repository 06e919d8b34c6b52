#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// A label sized to its text at a given place, named by its designer name.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint position);

// A push button at a given place, named by its designer name; it never becomes the dialog's
// default by taking the focus.
QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text,
                         const QRect& geometry);
