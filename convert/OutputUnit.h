#pragma once

#include <QDialog>

// The progress window, shown modally while the list is converted; it stays above the others.
class TOutputForm : public QDialog {
    Q_OBJECT

public:
    explicit TOutputForm(QWidget* parent = nullptr);
};
