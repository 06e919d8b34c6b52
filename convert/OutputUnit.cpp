#include "convert/OutputUnit.h"

#include "app/Controls.h"

#include "app/PocketReelApplication.h"

#include "app/Unit1.h"
#include "app/WindowPlacement.h"
#include "convert/TestThread.h"

#include "ProcessRunner.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

#include <algorithm>

TOutputForm::TOutputForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("OutputForm"));
    setWindowTitle(QStringLiteral("Output"));
    setFixedSize(426, 87);
    setModal(true);
    CreateControls();
    connect(SpeedButton1, &QPushButton::clicked, this,
            ShowingErrors(this, &TOutputForm::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this,
            ShowingErrors(this, &TOutputForm::SpeedButton2Click));
    connect(spSkinButton1, &QPushButton::clicked, this,
            ShowingErrors(this, &TOutputForm::spSkinButton1Click));
}

void TOutputForm::CreateControls() {
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 16, 393, 20);
    ProgressBar1->setRange(0, kGaugeMaximum);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    spSkinButton1 =
        PlaceButton(this, "spSkinButton1", QStringLiteral("Copy to PSP"), {24, 48, 81, 25});
    spSkinButton1->setEnabled(false);
    SpeedButton1 =
        PlaceButton(this, "SpeedButton1", QStringLiteral("Open Folder"), {224, 48, 81, 25});
    SpeedButton1->setEnabled(false);
    SpeedButton2 = PlaceButton(this, "SpeedButton2", QStringLiteral("Canel"), {320, 48, 81, 25});
}

int TOutputForm::GaugeValue() const {
    return ProgressBar1->value();
}

// The bar itself ignores a value outside its range; the gauge keeps it at the nearer end.
void TOutputForm::SetGaugeValue(int value) {
    ProgressBar1->setValue(std::clamp(value, 0, kGaugeMaximum));
}

void TOutputForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Coming back from the task bar is no new showing.
    if (event->spontaneous())
        return;
    CenterOnScreen(this);
    FormShow();
}

void TOutputForm::FormShow() {
    SpeedButton1->setEnabled(false);
    spSkinButton1->setEnabled(false);
}

// Escape and the window manager's close would hide the window while the worker goes on;
// only "Cancel" (which stops the worker) and "Close" end the showing.
void TOutputForm::reject() {}

void TOutputForm::SpeedButton2Click() {
    TestThread* worker = MainForm ? MainForm->Worker.get() : nullptr;
    pocketreel::CancelConversion(worker);
    if (worker)
        worker->RequestStop();
    done(QDialog::Rejected);
}

void TOutputForm::SpeedButton1Click() {
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromStdString(MainForm->Settings().OutputFolder)));
}

void TOutputForm::spSkinButton1Click() {
    MainForm->spSkinButton9Click();
}

void TOutputForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        spDynamicSkinForm1Minimize();
}

// The window is modal over the main window: minimizing it alone would leave a main window
// that takes no input, so the whole program goes to the task bar.
void TOutputForm::spDynamicSkinForm1Minimize() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized())
            window->showMinimized();
    }
}
