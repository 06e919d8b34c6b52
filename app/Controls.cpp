#include "app/Controls.h"

#include <QLabel>
#include <QPushButton>

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint position) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->adjustSize();
    label->move(position);
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text,
                         const QRect& geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}
