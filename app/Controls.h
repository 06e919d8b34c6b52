#pragma once

#include <QPoint>
#include <QString>

class QLabel;
class QWidget;

// A label sized to its text at a given place, named by its designer name.
QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint position);
