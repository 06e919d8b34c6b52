#include "app/Controls.h"

#include <QLabel>

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint position) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->adjustSize();
    label->move(position);
    return label;
}
