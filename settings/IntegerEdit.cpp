#include "settings/IntegerEdit.h"

#include "Errors.h"
#include "IntegerText.h"

#include <QKeyEvent>
#include <QWheelEvent>

IntegerEdit::IntegerEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &IntegerEdit::OnTextChanged);
}

std::optional<int> IntegerEdit::Value() const {
    try {
        return pocketreel::StrToInt(text().toStdString());
    } catch (const pocketreel::ConvertError&) {
        return std::nullopt;
    }
}

void IntegerEdit::OnTextChanged() {
    const std::optional<int> value = Value();
    if (value == m_lastValue)
        return;
    m_lastValue = value;
    emit ValueChanged();
}

void IntegerEdit::StepBy(int steps) {
    const qint64 stepped = qint64(Value().value_or(0)) + steps;
    if (stepped < std::numeric_limits<int>::min() || stepped > std::numeric_limits<int>::max())
        return;
    setText(QString::number(stepped));
}

void IntegerEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        StepBy(1);
    else if (event->key() == Qt::Key_Down)
        StepBy(-1);
    else
        QLineEdit::keyPressEvent(event);
}

void IntegerEdit::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / QWheelEvent::DefaultDeltasPerStep;
    if (notches != 0)
        StepBy(notches);
    event->accept();
}
