#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;
class TForm1;

// The progress window, shown modally while the list is converted; it stays above the others.
// Its gauge is raised by the main window's timer and filled by the worker after each row.
class TOutputForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int kGaugeMaximum = 1000;

    explicit TOutputForm(QWidget* parent = nullptr);

    // The main window whose worker, output folder and "Connect PSP" this window uses.
    TForm1* MainForm = nullptr;

    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* spSkinButton1 = nullptr; // "Copy to PSP"
    QPushButton* SpeedButton1 = nullptr;  // "Open Folder"
    QPushButton* SpeedButton2 = nullptr;  // "Cancel", then "Close"

    int GaugeValue() const;
    // Keeps the value within 0..kGaugeMaximum, as the gauge itself would.
    void SetGaugeValue(int value);

    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void spSkinButton1Click();
    void spDynamicSkinForm1Minimize();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
};
