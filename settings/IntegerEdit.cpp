#include "settings/IntegerEdit.h"

#include "Errors.h"
#include "IntegerText.h"

#include <QKeyEvent>
#include <QWheelEvent>

IntegerEdit::IntegerEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &IntegerEdit::onTextChanged);
}

std::optional<int> IntegerEdit::value() const {
    try {
        return pocketreel::StrToInt(text().toStdString());
    } catch (const pocketreel::ConvertError&) {
        return std::nullopt;
    }
}

void IntegerEdit::onTextChanged() {
    const std::optional<int> current = value();
    if (current == m_lastValue)
        return;
    m_lastValue = current;
    emit valueChanged();
}

void IntegerEdit::stepBy(int steps) {
    const qint64 stepped = qint64(value().value_or(0)) + steps;
    if (stepped < std::numeric_limits<int>::min() || stepped > std::numeric_limits<int>::max())
        return;
    setText(QString::number(stepped));
}

void IntegerEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        stepBy(1);
    else if (event->key() == Qt::Key_Down)
        stepBy(-1);
    else
        QLineEdit::keyPressEvent(event);
}

void IntegerEdit::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        stepBy(notches);
    event->accept();
}
