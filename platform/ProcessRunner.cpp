/*
 * Runs a row's steps one after another through RunStep and turns the first failure or cancel into
 * a ChainResult. A ConversionStop pairs an atomic flag with a non-blocking pipe whose read end
 * turns readable on cancel. RunChain checks the flag before each step, and RunStep gets the stop
 * itself. Each step's reports pass through RowReporter, which turns them into a row fraction and
 * forwards only rising values.
 */
#include "ProcessRunner.h"

#include "StepProcess.h"
#include "core/RowProgress.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pocketreel {

namespace {

std::string SignalName(int signal) {
    // sigabbrev_np gives the name without its SIG prefix, or null for an unknown number, which
    // yields an empty name.
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : std::string();
}

std::vector<StepKind> KindsOf(const RowCommand& command) {
    std::vector<StepKind> kinds;
    for (const CommandStep& step : command.Steps)
        kinds.push_back(step.Kind);
    return kinds;
}

// Reports the row's fraction as it rises, never falling back.
class RowReporter {
public:
    RowReporter(const RowCommand& command, const ProgressHandler& onProgress)
        : m_kinds(KindsOf(command)), m_onProgress(onProgress) {}

    // The first report always goes through, even at 0; after it, a row fraction equal to or below
    // the last one, such as 0.5 after 0.5, is dropped.
    void Report(std::size_t step, double stepFraction) {
        const double row = RowFraction(m_kinds, step, stepFraction);
        if (!m_onProgress || (m_reported && row <= m_lastRow))
            return;
        m_reported = true;
        m_lastRow = row;
        m_onProgress({step, stepFraction, row});
    }

private:
    std::vector<StepKind> m_kinds;
    // A reference, so the reporter must not outlive the handler; RunChain keeps both within its
    // own scope.
    const ProgressHandler& m_onProgress;
    bool m_reported = false;
    double m_lastRow = 0;
};

ChainResult Cancelled(std::size_t step, const CommandStep& command) {
    ChainResult result;
    result.Status = kCancelledStatus;
    result.WasCancelled = true;
    result.FailedStep = step;
    result.FailedProgram = command.Program;
    return result;
}

} // namespace

ConversionStop::ConversionStop() {
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        m_wake[0] = m_wake[1] = -1;
}

ConversionStop::~ConversionStop() {
    for (const int end : m_wake) {
        if (end >= 0)
            ::close(end);
    }
}

void ConversionStop::Cancel() {
    // exchange lets only the first Cancel write to the pipe; later calls return at once.
    if (m_cancelled.exchange(true))
        return;
    // Never read: the pipe stays readable for every runner waiting on it.
    if (m_wake[1] >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], "x", 1);
    }
}

bool ConversionStop::Cancelled() const {
    return m_cancelled.load();
}

ChainResult RunChain(const RowCommand& command, ConversionStop& stop,
                     const ProgressHandler& onProgress) {
    RowReporter reporter(command, onProgress);
    for (std::size_t index = 0; index < command.Steps.size(); ++index) {
        const CommandStep& step = command.Steps[index];
        // A cancel between steps names the step that would have started next as the failed one.
        if (stop.Cancelled())
            return Cancelled(index, step);
        reporter.Report(index, 0);
        const StepEnd end =
            RunStep(step, command.EncoderThreads, stop, [&](const ProgressReport& report) {
                reporter.Report(index, report.Fraction());
            });
        if (end.cancelled)
            return Cancelled(index, step);
        if (end.status == 0)
            continue;
        ChainResult result;
        result.Status = end.status;
        result.FailedStep = index;
        result.FailedProgram = step.Program;
        result.Signal = end.signal;
        result.SignalName = end.signal ? SignalName(end.signal) : std::string();
        result.StartError = end.startError;
        result.ErrorOutput = end.errorOutput;
        return result;
    }
    // The final 1 is reported only after every step exited 0; an empty chain reports nothing and
    // returns a default result.
    if (!command.Steps.empty())
        reporter.Report(command.Steps.size() - 1, 1);
    return {};
}

} // namespace pocketreel
