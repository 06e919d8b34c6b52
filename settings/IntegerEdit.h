#pragma once

#include <QLineEdit>

#include <optional>

// An integer field with no bounds: the user may type anything, the arrow keys and the wheel
// step the value by one. It shows exactly what was typed, so a text that is no number stays
// visible for the check on "OK". valueChanged is reported only when the numeric value
// changes (a text that is no number counts as "no value").
class IntegerEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit IntegerEdit(QWidget* parent = nullptr);

    // The value of the text, or nothing when it is no decimal integer.
    std::optional<int> value() const;

signals:
    void valueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void stepBy(int steps);
    void onTextChanged();

    std::optional<int> m_lastValue;
};
