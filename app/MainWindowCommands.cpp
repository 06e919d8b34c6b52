// "Connect PSP", "Convert" and what the main window shows of a run (ConversionRun runs it).

#include "app/MainWindow.h"

#include "app/ConversionListModel.h"
#include "app/ConversionListView.h"
#include "app/ConversionRun.h"
#include "app/DesktopNotification.h"
#include "convert/ProgressDialog.h"
#include "psp/ConnectPsp.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/PlacedControls.h"

#include <QToolButton>

// Convert is enabled again only in the handler for the run's finished signal, after the desktop
// notification has been shown.
void MainWindow::createCommandControls() {
    const QSize picture(64, 64);
    auto* connectPspButton =
        PlacePictureButton(this, "connectPspButton", QStringLiteral("Connect PSP"),
                           QStringLiteral(":/app/connect-psp.png"), picture, {541, 432, 97, 97});
    m_convertButton =
        PlacePictureButton(this, "convertButton", QStringLiteral("Convert"),
                           QStringLiteral(":/app/convert.png"), picture, {669, 432, 97, 97});
    connect(connectPspButton, &QToolButton::clicked, this,
            ShowingErrors(this, &MainWindow::connectPsp));
    connect(m_convertButton, &QToolButton::clicked, this,
            ShowingErrors(this, &MainWindow::startConversion));

    // The run names a row by its key, not its place, because rows can be moved; rowWithKey finds
    // where that row stands now so the list can select it.
    connect(m_conversion, &ConversionRun::rowStarted, this, [this](std::uint64_t key) {
        m_conversionList->selectRow(m_listModel->rowWithKey(key));
    });
    connect(m_conversion, &ConversionRun::finished, this, [this](const QString& note) {
        NotifyConversionFinished(note);
        m_convertButton->setEnabled(true);
    });
}

void MainWindow::connectPsp() {
    pocketreel::ConnectPsp(*m_pspWindow, this);
    // The PSP window's "Browse" may have chosen another output folder.
    m_progressDialog->setOutputFolder(QString::fromStdString(m_settings.OutputFolder));
}

bool MainWindow::isConverting() const {
    return m_conversion->isConverting();
}

void MainWindow::setParallelRows(int rows) {
    m_conversion->setParallelRows(rows);
}

// The order matters: lengths are awaited first, then an empty list stops with a message, and only
// then does the run start. If waitForRowLengths returns false, the command ends silently.
void MainWindow::startConversion() {
    // No row is converted with a span not known yet.
    if (!waitForRowLengths())
        return;
    if (m_listModel->rowCount() == 0) {
        ShowErrorMessage(this, QStringLiteral("Please add video files to list"));
        return;
    }
    // The run is handed the current settings, so a profile or output folder changed beforehand
    // applies to this run.
    m_conversion->run(m_settings);
}
