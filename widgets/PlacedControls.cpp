/*
 * Builds labels and buttons at fixed pixel spots, each given an object name so it can be found by
 * its role. The point overload of PlaceLabel sizes the label to its text, while the rect overloads
 * use the given box through PlaceNew. Picture buttons read their icon through ReadPicture and
 * choose their layout from whether text is given.
 */
#include "widgets/PlacedControls.h"

#include "widgets/Pictures.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, QPoint position) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    // Sizing comes before the move, so only the top-left corner is fixed.
    label->adjustSize();
    label->move(position);
    return label;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry) {
    auto* label = PlaceNew<QLabel>(parent, name, geometry);
    label->setText(text);
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const QString& text,
                         const QRect& geometry) {
    auto* button = PlaceNew<QPushButton>(parent, name, geometry);
    button->setText(text);
    button->setAutoDefault(false);
    return button;
}

QToolButton* PlacePictureButton(QWidget* parent, const char* name, const QString& text,
                                const QString& picture, QSize pictureSize, const QRect& geometry) {
    auto* button = PlaceNew<QToolButton>(parent, name, geometry);
    button->setText(text);
    button->setIcon(QIcon(QPixmap::fromImage(ReadPicture(picture))));
    button->setIconSize(pictureSize);
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly
                                              : Qt::ToolButtonTextUnderIcon);
    return button;
}
