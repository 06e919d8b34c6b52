#include "app/ConversionRun.h"

#include "app/ConversionListModel.h"
#include "convert/ConversionWorker.h"
#include "convert/ProgressDialog.h"
#include "widgets/ErrorDisplay.h"

#include "platform/Folders.h"

#include "core/CompletionMessage.h"
#include "core/ListProgress.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>

namespace {

std::int64_t SecondsSince1970() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

ConversionRun::ConversionRun(ConversionListModel& list, RunFolders folders, QObject* parent)
    : QObject(parent), m_list(list), m_folders(std::move(folders)),
      m_parallelRows(ParallelRowsForThisMachine()) {
    m_progressTimer = new QTimer(this);
    m_progressTimer->setObjectName(QStringLiteral("progressTimer"));
    m_progressTimer->setInterval(1000);
    // Between progress reports the time left still counts down.
    connect(m_progressTimer, &QTimer::timeout, this,
            [this] { RunShowingErrors([this] { showProgress(); }); });
}

ConversionRun::~ConversionRun() {
    if (m_worker)
        m_worker->cancel();
}

void ConversionRun::setProgressDialog(ProgressDialog* dialog) {
    m_progressDialog = dialog;
}

bool ConversionRun::isConverting() const {
    return m_worker && !m_worker->isFinished();
}

void ConversionRun::cancel() {
    if (m_worker)
        m_worker->cancel();
}

// Cancel closes the progress window at once while the worker still ends its rows (their
// chains get SIGTERM, what they made is removed). Its end is waited for in the progress
// window, the window's thread going on meanwhile.
bool ConversionRun::waitForEarlierRun() {
    if (isConverting()) {
        // The cancelled run's gauge and caption are over: its last reports only mark its rows,
        // and the window says what it waits for until the next run shows its own progress.
        m_progressTimer->stop();
        m_progress.reset();
        m_progressDialog->prepareForConversion();
        m_progressDialog->setWindowTitle(
            QStringLiteral("Waiting for the cancelled conversion to end"));
        // A late word of the worker must not close the window of the run that follows.
        auto waiting = std::make_shared<bool>(true);
        const auto endWait = [this, waiting] {
            if (*waiting)
                m_progressDialog->done(QDialog::Accepted);
        };
        connect(m_worker.get(), &ConversionWorker::ended, m_progressDialog, endWait);
        // It may have ended before the connection was made.
        if (!isConverting())
            QTimer::singleShot(0, m_progressDialog, endWait);
        const int result = m_progressDialog->exec();
        *waiting = false;
        if (result != QDialog::Accepted || isConverting())
            return false;
    }
    // What the ended worker still reported reaches the list before the next run takes it.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    m_worker.reset();
    return true;
}

bool ConversionRun::run(const pocketreel::EncodingSettings& settings) {
    if (!waitForEarlierRun())
        return false;
    m_progressDialog->prepareForConversion();
    m_progressDialog->setOutputFolder(QString::fromStdString(settings.OutputFolder));
    m_jobs = m_list.prepareRun(pocketreel::EntryExists);
    m_progress = std::make_unique<pocketreel::ListProgress>(m_jobs);
    m_clock.start();
    m_worker = std::make_unique<ConversionWorker>();
    connect(m_worker.get(), &ConversionWorker::rowStarted, this,
            ShowingErrors(this, &ConversionRun::onRowStarted));
    connect(m_worker.get(), &ConversionWorker::rowProgressed, this,
            ShowingErrors(this, &ConversionRun::onRowProgressed));
    connect(m_worker.get(), &ConversionWorker::rowFinished, this,
            ShowingErrors(this, &ConversionRun::onRowFinished));
    connect(m_worker.get(), &ConversionWorker::finished, this,
            ShowingErrors(this, &ConversionRun::onFinished));
    m_worker->start({m_jobs, settings, m_folders.tempFolder, m_folders.traceFile, m_parallelRows});
    m_progressDialog->exec();
    return true;
}

void ConversionRun::onRowStarted(int row) {
    const std::uint64_t key = m_jobs[std::size_t(row)].Key;
    m_list.setRunning(key, SecondsSince1970());
    emit rowStarted(key);
    if (!m_progress)
        return;
    if (!m_progressTimer->isActive())
        m_progressTimer->start();
    m_progress->Start(std::size_t(row));
    showProgress();
}

void ConversionRun::onRowProgressed(int row, double rowFraction) {
    if (!m_progress)
        return;
    m_progress->Advance(std::size_t(row), rowFraction);
    showProgress();
}

void ConversionRun::onRowFinished(int row, const RowResult& result) {
    m_list.setStatus(m_jobs[std::size_t(row)].Key, result.outcome, result.reason);
    if (!m_progress)
        return;
    m_progress->Finish(std::size_t(row));
    if (!m_progress->FirstRunningRow())
        m_progressTimer->stop();
    showProgress();
}

void ConversionRun::onFinished(const ConversionSummary& summary) {
    const QString note =
        QString::fromStdString(pocketreel::CompletionMessage(summary.rowCount, summary.failures));
    emit finished(note);
    m_progressDialog->showCompletion(note);
}

// The gauge shows how much of the whole run's work is done; the caption names the first row
// that is converting, with the percent and the time left.
void ConversionRun::showProgress() {
    if (!m_progress)
        return;
    const double fraction = m_progress->Fraction();
    m_progressDialog->setGaugeValue(
        static_cast<int>(std::lround(fraction * ProgressDialog::kGaugeMaximum)));
    const std::optional<std::size_t> row = m_progress->FirstRunningRow();
    if (!row || *row >= m_jobs.size())
        return;
    const pocketreel::ConversionJob& job = m_jobs[*row];
    const double elapsed = static_cast<double>(m_clock.elapsed()) / 1000.0;
    m_progressDialog->setWindowTitle(QString::fromStdString(pocketreel::ProgressCaption(
        job.Source, job.Output, fraction, m_progress->SecondsLeft(elapsed))));
}
