#pragma once

#include <QAbstractSpinBox>
#include <QString>

#include <optional>

// An integer spin edit: its step buttons, the arrow and page keys and the wheel step the
// value within [minimum, maximum], and a number typed outside the range is put back to the
// nearer end once the field is left. Typing itself is free: a text that is no number stays
// as typed, for the check on "OK". valueChanged is reported only when the numeric value
// changes (a text that is no number counts as "no value").
class IntegerSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    IntegerSpinEdit(int minimum, int maximum, QWidget* parent = nullptr);

    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    // The value of the text, or nothing when it is no decimal integer.
    std::optional<int> value() const;
    // Shows the text as it is, as if typed.
    void setText(const QString& text);
    // A number outside the range becomes the nearer end of it; any other text stays.
    void settleIntoRange();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& position) const override;

signals:
    void valueChanged();

protected:
    StepEnabled stepEnabled() const override;

private:
    void onTextChanged();

    int m_minimum;
    int m_maximum;
    std::optional<int> m_lastValue;
};
