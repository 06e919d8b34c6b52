#include "convert/ConversionWorker.h"

#include "platform/EncoderTools.h"
#include "platform/FileText.h"
#include "platform/Folders.h"

#include "core/Paths.h"
#include "core/RowCommand.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr int kMostParallelRows = 4;

// The video and thumbnail that the steps before firstUnfinished wrote. Each of them was made
// by this chain: an encoder never writes over a file that is there.
void RemoveFinishedOutputs(const pocketreel::ConversionJob& job,
                           const pocketreel::RowCommand& command, std::size_t firstUnfinished) {
    for (std::size_t step = 0; step < firstUnfinished && step < command.Steps.size(); ++step) {
        if (command.Steps[step].Kind == pocketreel::StepKind::Encode)
            ::unlink(job.Output.c_str());
        else if (command.Steps[step].Kind == pocketreel::StepKind::Thumbnail)
            ::unlink(pocketreel::ThumbnailPath(job.Output).c_str());
    }
}

} // namespace

int ParallelRowsForThisMachine() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, kMostParallelRows);
}

int EncoderThreadsPerRow(int parallelRows, int rowCount, int cores) {
    const int rowsAtOnce = std::min(parallelRows, rowCount);
    if (rowsAtOnce <= 1)
        return 0;
    return std::max(1, cores / rowsAtOnce);
}

ConversionWorker::ConversionWorker(QObject* parent) : QObject(parent) {
    qRegisterMetaType<RowResult>();
    qRegisterMetaType<ConversionSummary>();
}

ConversionWorker::~ConversionWorker() {
    wait();
}

void ConversionWorker::start(ConversionPlan plan) {
    m_plan = std::move(plan);
    m_plan.parallelRows = std::max(m_plan.parallelRows, 1);
    const std::size_t rowCount = m_plan.rows.size();
    m_started.assign(rowCount, false);
    m_running.assign(rowCount, false);
    m_results.assign(rowCount, {});
    m_thread = std::thread([this] {
        run();
        m_finished = true;
        emit ended();
    });
}

void ConversionWorker::cancel() {
    m_stop.Cancel();
    // Wakes the scheduler should it wait for a slot.
    std::lock_guard lock(m_mutex);
    m_rowEnded.notify_all();
}

bool ConversionWorker::isFinished() const {
    return m_finished;
}

void ConversionWorker::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

int ConversionWorker::nextRowToStart() const {
    const auto running = static_cast<int>(std::count(m_running.begin(), m_running.end(), true));
    if (running >= m_plan.parallelRows)
        return -1;
    bool realMediaRunning = false;
    for (std::size_t row = 0; row < m_running.size(); ++row)
        realMediaRunning =
            realMediaRunning ||
            (m_running[row] && pocketreel::IsRealMediaSource(m_plan.rows[row].Source));
    for (std::size_t row = 0; row < m_started.size(); ++row) {
        if (m_started[row])
            continue;
        if (realMediaRunning && pocketreel::IsRealMediaSource(m_plan.rows[row].Source))
            continue;
        return static_cast<int>(row);
    }
    return -1;
}

// The scheduler: starts rows as slots come free, then waits for the last of them.
void ConversionWorker::run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        const bool allStarted =
            std::all_of(m_started.begin(), m_started.end(), [](bool started) { return started; });
        if (allStarted || m_stop.Cancelled())
            break;
        const int row = nextRowToStart();
        if (row < 0) {
            m_rowEnded.wait(lock);
            continue;
        }
        m_started[std::size_t(row)] = true;
        m_running[std::size_t(row)] = true;
        // Sent before the row's own thread can report anything, so the windows hear of each
        // row in its order.
        emit rowStarted(row);
        m_rowThreads.emplace_back([this, row] { convertRow(row); });
    }
    m_rowEnded.wait(lock, [this] {
        return std::none_of(m_running.begin(), m_running.end(),
                            [](bool running) { return running; });
    });
    std::vector<std::thread> threads = std::move(m_rowThreads);
    lock.unlock();
    for (std::thread& thread : threads)
        thread.join();
    if (m_stop.Cancelled())
        return;

    ConversionSummary summary;
    summary.rowCount = static_cast<int>(m_plan.rows.size());
    for (std::size_t row = 0; row < m_results.size(); ++row) {
        if (m_results[row].outcome == pocketreel::RowStatus::Failed)
            summary.failures.push_back(
                {pocketreel::FileNameTail(m_plan.rows[row].Source), m_results[row].reason});
    }
    emit finished(summary);
}

void ConversionWorker::convertRow(int row) {
    const RowResult result = runRow(row);
    {
        std::lock_guard lock(m_mutex);
        m_results[std::size_t(row)] = result;
    }
    emit rowFinished(row, result);
    std::lock_guard lock(m_mutex);
    m_running[std::size_t(row)] = false;
    m_rowEnded.notify_all();
}

RowResult ConversionWorker::runRow(int row) {
    const pocketreel::ConversionJob& job = m_plan.rows[std::size_t(row)];
    const bool realMedia = pocketreel::IsRealMediaSource(job.Source);
    const std::string tempFile = pocketreel::InstanceTempFile(m_plan.tempFolder);
    // The cache folder may have been cleaned while the program ran.
    if (realMedia)
        pocketreel::MakeFolders(m_plan.tempFolder);
    pocketreel::RowCommand command = pocketreel::BuildRowCommand(
        job, m_plan.settings, pocketreel::CurrentEncoderTools(), tempFile);
    command.EncoderThreads =
        EncoderThreadsPerRow(m_plan.parallelRows, static_cast<int>(m_plan.rows.size()),
                             static_cast<int>(std::thread::hardware_concurrency()));
    writeTrace(command.Text() + "\r\n");
    const pocketreel::ChainResult chain = pocketreel::RunChain(
        command, m_stop, [this, row](const pocketreel::ChainProgress& progress) {
            emit rowProgressed(row, progress.RowFraction);
        });
    // Only this row's later steps read the pre-pass's file; kept, it would fill the cache with
    // a copy of every RealMedia span ever converted, whether the row succeeded or not.
    if (realMedia)
        ::unlink(tempFile.c_str());
    // A chain that got to its end made the whole row, whenever the cancel came.
    if (chain.Succeeded())
        return {pocketreel::RowStatus::Done, {}};
    // A chain ended by the user's cancel is no failure of the row. What its finished steps
    // made goes, so the next "Convert" can make the row again under its own name.
    if (chain.Cancelled() || m_stop.Cancelled()) {
        RemoveFinishedOutputs(job, command, chain.FailedStep);
        return {pocketreel::RowStatus::Cancelled, {}};
    }
    const std::string reason = chain.Reason();
    writeTrace(command.Text() + "\r\n" + reason + "\r\n");
    return {pocketreel::RowStatus::Failed, reason};
}

// The trace is a courtesy for whoever looks into a failed row; a trace that cannot be written
// must not stop the conversion.
void ConversionWorker::writeTrace(const std::string& text) {
    std::lock_guard lock(m_traceMutex);
    pocketreel::ReplaceFileAtomically(m_plan.traceFile, text);
}
