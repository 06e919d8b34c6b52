#include "settings/IntegerSpinEdit.h"

#include "core/Errors.h"
#include "core/IntegerText.h"

#include <QLineEdit>

#include <algorithm>

IntegerSpinEdit::IntegerSpinEdit(int minimum, int maximum, QWidget* parent)
    : QAbstractSpinBox(parent), m_minimum(minimum), m_maximum(maximum) {
    connect(lineEdit(), &QLineEdit::textChanged, this, &IntegerSpinEdit::onTextChanged);
    connect(this, &QAbstractSpinBox::editingFinished, this, &IntegerSpinEdit::settleIntoRange);
}

namespace {

std::optional<int> NumberIn(const QString& text) {
    try {
        return pocketreel::StrToInt(text.toStdString());
    } catch (const pocketreel::ConvertError&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<int> IntegerSpinEdit::value() const {
    return NumberIn(text());
}

void IntegerSpinEdit::setText(const QString& text) {
    lineEdit()->setText(text);
}

void IntegerSpinEdit::settleIntoRange() {
    if (const std::optional<int> current = value())
        if (*current < m_minimum || *current > m_maximum)
            setText(QString::number(std::clamp(*current, m_minimum, m_maximum)));
}

void IntegerSpinEdit::onTextChanged() {
    const std::optional<int> current = value();
    if (current == m_lastValue)
        return;
    m_lastValue = current;
    emit valueChanged();
}

// A text that is no number steps to the lowest value, which gives the field a number to
// go on from.
void IntegerSpinEdit::stepBy(int steps) {
    const std::optional<int> current = value();
    const qint64 stepped = current ? qint64(*current) + steps : qint64(m_minimum);
    setText(QString::number(std::clamp<qint64>(stepped, m_minimum, m_maximum)));
    selectAll();
}

QAbstractSpinBox::StepEnabled IntegerSpinEdit::stepEnabled() const {
    const std::optional<int> current = value();
    if (!current)
        return StepUpEnabled | StepDownEnabled;
    StepEnabled enabled = StepNone;
    if (*current < m_maximum)
        enabled |= StepUpEnabled;
    if (*current > m_minimum)
        enabled |= StepDownEnabled;
    return enabled;
}

// Never Invalid: whatever is typed stays, so "OK" can name a text that is no number.
QValidator::State IntegerSpinEdit::validate(QString& input, int&) const {
    const std::optional<int> number = NumberIn(input);
    return number && *number >= m_minimum && *number <= m_maximum ? QValidator::Acceptable
                                                                  : QValidator::Intermediate;
}
