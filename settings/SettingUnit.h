#pragma once

#include <QDialog>

// The settings dialog, shown modally from "Setting..." and for a custom profile.
class TSettingForm : public QDialog {
    Q_OBJECT

public:
    explicit TSettingForm(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
