// "Connect PSP", "Convert" and what the main window shows of a running conversion.

#include "app/MainWindow.h"

#include "app/ConversionListView.h"
#include "app/DesktopNotification.h"
#include "convert/ConversionWorker.h"
#include "convert/ProgressDialog.h"
#include "psp/ConnectPsp.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/PlacedControls.h"

#include "CompletionMessage.h"
#include "Folders.h"
#include "ListProgress.h"
#include "Paths.h"

#include <QCoreApplication>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <optional>

void MainWindow::createCommandControls() {
    const QSize picture(64, 64);
    m_connectPspButton =
        PlacePictureButton(this, "connectPspButton", QStringLiteral("Connect PSP"),
                           QStringLiteral(":/app/connect-psp.png"), picture, {541, 432, 97, 97});
    m_convertButton =
        PlacePictureButton(this, "convertButton", QStringLiteral("Convert"),
                           QStringLiteral(":/app/convert.png"), picture, {669, 432, 97, 97});

    m_progressTimer = new QTimer(this);
    m_progressTimer->setObjectName(QStringLiteral("progressTimer"));
    m_progressTimer->setInterval(1000);
}

void MainWindow::connectCommands() {
    connect(m_connectPspButton, &QToolButton::clicked, this,
            ShowingErrors(this, &MainWindow::connectPsp));
    connect(m_convertButton, &QToolButton::clicked, this,
            ShowingErrors(this, &MainWindow::startConversion));
    connect(m_progressTimer, &QTimer::timeout, this,
            ShowingErrors(this, &MainWindow::onProgressTick));
}

void MainWindow::connectPsp() {
    pocketreel::ConnectPsp(*m_pspWindow, this);
    // The PSP window's "Browse" may have chosen another output folder.
    m_progressDialog->setOutputFolder(QString::fromStdString(m_settings.OutputFolder));
}

bool MainWindow::isConverting() const {
    return m_worker && !m_worker->isFinished();
}

void MainWindow::startConversion() {
    // No row is converted with a span not known yet.
    if (!waitForRowLengths())
        return;
    const int rowCount = m_conversionList->rowCount();
    if (rowCount == 0) {
        ShowErrorMessage(this, QStringLiteral("Please add video files to list"));
        return;
    }
    // Cancel closes the progress window at once while the worker still ends its rows; it ends
    // first, and what it still reported is shown, so two workers never write the list, the
    // timer and the gauge at once.
    if (m_worker) {
        m_worker->wait();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    m_progressDialog->prepareForConversion();
    m_progressDialog->setOutputFolder(QString::fromStdString(m_settings.OutputFolder));
    // What this list's earlier run converted, and is still there, stays "Done" and is not
    // made again; every other row (cancelled, failed, never run) is converted.
    for (int row = 0; row < rowCount; ++row) {
        const pocketreel::ConversionJob job = m_conversionList->job(row);
        if (job.Status != "Done" || !pocketreel::EntryExists(job.Output))
            m_conversionList->setStatus(row, "");
    }

    const std::vector<pocketreel::ConversionJob> rows = m_conversionList->jobs();
    m_listProgress = std::make_unique<pocketreel::ListProgress>(rows);
    m_conversionClock.start();
    m_worker = std::make_unique<ConversionWorker>();
    connect(m_worker.get(), &ConversionWorker::rowStarted, this,
            ShowingErrors(this, &MainWindow::onRowStarted));
    connect(m_worker.get(), &ConversionWorker::rowProgressed, this,
            ShowingErrors(this, &MainWindow::onRowProgressed));
    connect(m_worker.get(), &ConversionWorker::rowFinished, this,
            ShowingErrors(this, &MainWindow::onRowFinished));
    connect(m_worker.get(), &ConversionWorker::finished, this,
            ShowingErrors(this, &MainWindow::onConversionFinished));
    m_worker->start({rows, m_settings, m_paths.TempFolder, m_paths.TraceFile, m_parallelRows});
    m_progressDialog->exec();
}

void MainWindow::onRowStarted(int row) {
    if (!m_progressTimer->isActive())
        m_progressTimer->start();
    m_listProgress->Start(std::size_t(row));
    m_conversionList->selectRow(row);
    m_conversionList->setStatus(row, "Progressing");
    showProgress();
}

void MainWindow::onRowProgressed(int row, double rowFraction) {
    m_listProgress->Advance(std::size_t(row), rowFraction);
    showProgress();
}

void MainWindow::onRowFinished(int row, const RowResult& result) {
    m_listProgress->Finish(std::size_t(row));
    if (!m_listProgress->FirstRunningRow())
        m_progressTimer->stop();
    m_conversionList->setStatus(row, result.statusText(), result.reason);
    showProgress();
}

void MainWindow::onConversionFinished(const ConversionSummary& summary) {
    const QString note =
        QString::fromStdString(pocketreel::CompletionMessage(summary.rowCount, summary.failures));
    NotifyConversionFinished(note);
    m_convertButton->setEnabled(true);
    m_progressDialog->showCompletion(note);
}

// Between progress reports the time left still counts down.
void MainWindow::onProgressTick() {
    showProgress();
}

// The gauge shows how much of the whole list's work is done; the caption names the first row
// that is converting, with the percent and the time left.
void MainWindow::showProgress() {
    if (!m_listProgress)
        return;
    const double fraction = m_listProgress->Fraction();
    m_progressDialog->setGaugeValue(
        static_cast<int>(std::lround(fraction * ProgressDialog::kGaugeMaximum)));
    const std::optional<std::size_t> row = m_listProgress->FirstRunningRow();
    if (!row || int(*row) >= m_conversionList->rowCount())
        return;
    const pocketreel::ConversionJob job = m_conversionList->job(int(*row));
    const double elapsed = static_cast<double>(m_conversionClock.elapsed()) / 1000.0;
    m_progressDialog->setWindowTitle(QString::fromStdString(pocketreel::ProgressCaption(
        job.Source, job.Output, fraction, m_listProgress->SecondsLeft(elapsed))));
}

// Running chains are ended first, so closing the program never waits for an encode.
void MainWindow::stopConversion() {
    if (!m_worker)
        return;
    m_worker->cancel();
    m_worker.reset();
}
