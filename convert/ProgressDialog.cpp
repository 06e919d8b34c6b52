#include "convert/ProgressDialog.h"

#include "widgets/ErrorDisplay.h"
#include "widgets/PlacedControls.h"
#include "widgets/WindowPlacement.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QUrl>

#include <algorithm>

ProgressDialog::ProgressDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("progressDialog"));
    setWindowTitle(QStringLiteral("Output"));
    setFixedSize(426, 87);
    setModal(true);
    createControls();
    connect(m_openFolderButton, &QPushButton::clicked, this,
            ShowingErrors(this, &ProgressDialog::onOpenFolderClicked));
    connect(m_cancelButton, &QPushButton::clicked, this,
            ShowingErrors(this, &ProgressDialog::onCancelClicked));
    connect(m_copyToPspButton, &QPushButton::clicked, this, &ProgressDialog::copyToPspRequested);
}

void ProgressDialog::createControls() {
    m_gauge = PlaceNew<QProgressBar>(this, "progressGauge", {16, 16, 393, 20});
    m_gauge->setRange(0, kGaugeMaximum);
    m_gauge->setValue(0);
    m_gauge->setTextVisible(false);

    m_copyToPspButton =
        PlaceButton(this, "copyToPspButton", QStringLiteral("Copy to PSP"), {24, 48, 81, 25});
    m_copyToPspButton->setEnabled(false);
    m_openFolderButton =
        PlaceButton(this, "openFolderButton", QStringLiteral("Open Folder"), {224, 48, 81, 25});
    m_openFolderButton->setEnabled(false);
    m_cancelButton = PlaceButton(this, "cancelButton", QStringLiteral("Canel"), {320, 48, 81, 25});
}

void ProgressDialog::setOutputFolder(const QString& folder) {
    m_outputFolder = folder;
}

void ProgressDialog::prepareForConversion() {
    setWindowTitle(QStringLiteral("Output"));
    m_cancelButton->setText(QStringLiteral("Cancel"));
    setGaugeValue(0);
}

int ProgressDialog::gaugeValue() const {
    return m_gauge->value();
}

// The bar itself ignores a value outside its range; the gauge keeps it at the nearer end.
void ProgressDialog::setGaugeValue(int value) {
    m_gauge->setValue(std::clamp(value, 0, kGaugeMaximum));
}

void ProgressDialog::showCompletion(const QString& note) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Note"), note, QMessageBox::Ok, this);
    // The note names the files that failed and why, in ffmpeg's words.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    m_cancelButton->setText(QStringLiteral("Close"));
    m_openFolderButton->setEnabled(true);
    m_copyToPspButton->setEnabled(true);
}

void ProgressDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Coming back from the task bar is no new showing.
    if (event->spontaneous())
        return;
    CenterOnScreen(this);
    m_openFolderButton->setEnabled(false);
    m_copyToPspButton->setEnabled(false);
}

// Escape and the window manager's close would hide the window while the worker goes on;
// only "Cancel" (which stops the worker) and "Close" end the showing.
void ProgressDialog::reject() {}

void ProgressDialog::onCancelClicked() {
    emit cancelRequested();
    done(QDialog::Rejected);
}

void ProgressDialog::onOpenFolderClicked() {
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_outputFolder));
}

void ProgressDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        minimizeWholeProgram();
}

// The window is modal over the main window: minimizing it alone would leave a main window
// that takes no input, so the whole program goes to the task bar.
void ProgressDialog::minimizeWholeProgram() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && !window->isMinimized())
            window->showMinimized();
    }
}
