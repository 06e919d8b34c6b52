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
#include "Paths.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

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
    const int rowCount = m_conversionList->rowCount();
    if (rowCount == 0) {
        QMessageBox(QMessageBox::Warning, QStringLiteral("Error"),
                    QStringLiteral("Please add video files to list"), QMessageBox::Ok, this)
            .exec();
        return;
    }
    // Cancel closes the progress window at once while the worker still ends its row; it ends
    // first, and what it still reported is shown, so two workers never write the list, the
    // timer and the gauge at once.
    if (m_worker) {
        m_worker->wait();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }

    m_progressDialog->prepareForConversion();
    m_progressDialog->setOutputFolder(QString::fromStdString(m_settings.OutputFolder));
    for (int row = 0; row < rowCount; ++row)
        m_conversionList->setStatus(row, "");

    m_worker = std::make_unique<ConversionWorker>();
    connect(m_worker.get(), &ConversionWorker::rowStarted, this,
            ShowingErrors(this, &MainWindow::onRowStarted));
    connect(m_worker.get(), &ConversionWorker::rowFinished, this,
            ShowingErrors(this, &MainWindow::onRowFinished));
    connect(m_worker.get(), &ConversionWorker::finished, this,
            ShowingErrors(this, &MainWindow::onConversionFinished));
    m_worker->start({m_conversionList->jobs(), m_settings, m_paths.TempFolder, m_paths.TraceFile});
    m_progressDialog->exec();
}

void MainWindow::onRowStarted(int row) {
    m_progressTimer->start();
    m_currentRow = row;
    m_progressDialog->setGaugeValue(0);
    m_conversionList->selectRow(row);
    m_conversionList->setStatus(row, "Progressing");
}

void MainWindow::onRowFinished(int row, const RowResult& result) {
    m_progressTimer->stop();
    m_progressDialog->setGaugeValue(ProgressDialog::kGaugeMaximum);
    repaint();
    m_conversionList->setStatus(row, result.statusText(), result.reason);
}

void MainWindow::onConversionFinished(const ConversionSummary& summary) {
    NotifyConversionFinished(QString::fromStdString(
        pocketreel::CompletionMessage(summary.rowCount, summary.failedNames)));
    m_convertButton->setEnabled(true);
    m_progressDialog->showCompletion(QString::fromStdString(
        pocketreel::CompletionMessage(summary.rowCount, summary.failedNames)));
}

// Names the row being converted in the progress window's caption.
void MainWindow::onProgressTick() {
    m_progressDialog->setGaugeValue(m_progressDialog->gaugeValue() + 1);
    const int row = m_currentRow;
    if (row < 0 || row >= m_conversionList->rowCount())
        return;
    const pocketreel::ConversionJob job = m_conversionList->job(row);
    m_progressDialog->setWindowTitle(QString::fromStdString(
        pocketreel::FileNameTail(job.Source) + " >> " + pocketreel::FileNameTail(job.Output)));
}

// A running chain is ended first, so closing the program never waits for an encode.
void MainWindow::stopConversion() {
    if (!m_worker)
        return;
    if (m_worker->isFinished())
        m_worker->RequestStop();
    else
        m_worker->cancel();
    m_worker.reset();
}
