#include "StepProcess.h"

#include "ChildLaunch.h"
#include "Pipe.h"
#include "ProcessRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pocketreel {

namespace {

using Clock = std::chrono::steady_clock;

// How long a cancelled step's group has to end on SIGTERM before it gets SIGKILL.
constexpr auto kTerminateGrace = std::chrono::seconds(2);
// How often a runner without a descriptor to wait on looks at its step and its stop.
constexpr int kLookAgainMs = 100;
// The progress pipe's number in the step.
constexpr int kProgressFdInStep = 3;

// The caller's environment, with the progress variable naming the step's descriptor and,
// when the row has one, the encoder's thread budget (never one inherited from our caller).
std::vector<std::string> StepEnvironment(int encoderThreads) {
    const std::string variable = std::string(kProgressFdVariable) + "=";
    const std::string threads = std::string(kEncoderThreadsVariable) + "=";
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string_view text(*entry);
        if (!text.starts_with(variable) && !text.starts_with(threads))
            entries.emplace_back(*entry);
    }
    entries.push_back(variable + std::to_string(kProgressFdInStep));
    if (encoderThreads > 0)
        entries.push_back(threads + std::to_string(encoderThreads));
    return entries;
}

// Starts the step as the leader of a new process group; returns 0 with errno set when it
// cannot be started. A step ends with the runner's thread: SIGTERM lets a front-end end its
// own child and remove its temporary file.
pid_t Spawn(const CommandStep& step, int encoderThreads, int errorFd, int progressFd) {
    ChildLaunch launch;
    launch.argv.push_back(step.Program);
    launch.argv.insert(launch.argv.end(), step.Arguments.begin(), step.Arguments.end());
    launch.environment = StepEnvironment(encoderThreads);
    launch.inheritEnvironment = false;
    launch.placed = {{errorFd, 2}, {progressFd, kProgressFdInStep}};
    launch.firstClosed = kProgressFdInStep + 1;
    launch.ownProcessGroup = true;
    launch.parentDeathSignal = SIGTERM;
    const pid_t pid = LaunchChild(launch);
    return pid < 0 ? 0 : pid;
}

// The end of a text that keeps growing.
class TextTail {
public:
    void Append(std::string_view text) {
        m_text.append(text);
        if (m_text.size() > 2 * kKeptErrorOutput)
            m_text.erase(0, m_text.size() - kKeptErrorOutput);
    }
    std::string Take() {
        if (m_text.size() > kKeptErrorOutput)
            m_text.erase(0, m_text.size() - kKeptErrorOutput);
        return std::move(m_text);
    }

private:
    std::string m_text;
};

// Whether the leader has ended, without reaping it: while it is not reaped its process-group
// number cannot be taken by another process, so signalling the group stays safe.
bool LeaderEnded(pid_t pid, siginfo_t& info) {
    info = {};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        if (errno != EINTR)
            return true; // nothing to wait for: it cannot be running
    }
    return info.si_pid == pid;
}

// A descriptor that becomes readable when the process ends. Called through syscall(): the
// C library's header for it lacks C linkage in this Debian release.
int PidDescriptor(pid_t pid) {
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

void Reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void EndedBy(const siginfo_t& info, StepEnd& end) {
    switch (info.si_code) {
    case CLD_EXITED:
        end.status = info.si_status;
        break;
    case CLD_KILLED:
    case CLD_DUMPED:
        end.signal = info.si_status;
        end.status = 128 + info.si_status;
        break;
    default:
        end.status = 1;
    }
}

// Waits for a started step: its end, its pipes, the stop and the grace of a cancel.
class StepWait {
public:
    StepWait(pid_t pid, Descriptor& errors, Descriptor& progress, const ConversionStop& stop,
             const std::function<void(const ProgressReport&)>& onReport)
        : m_pid(pid), m_errors(errors), m_progress(progress), m_stop(stop), m_onReport(onReport),
          m_leaderEnd(PidDescriptor(pid)) {}

    StepEnd Run() {
        siginfo_t info{};
        while (!LeaderEnded(m_pid, info)) {
            WaitForSomething();
            if (!m_terminated && m_stop.Cancelled())
                Terminate();
            if (m_killAt && Clock::now() >= *m_killAt) {
                ::kill(-m_pid, SIGKILL);
                m_killAt.reset();
            }
            ReadPipes();
        }
        // Whatever the cancelled step left in its group goes with it.
        if (m_terminated)
            ::kill(-m_pid, SIGKILL);
        ReadPipes();
        Reap(m_pid);
        StepEnd end;
        EndedBy(info, end);
        end.cancelled = m_terminated;
        end.errorOutput = m_errorTail.Take();
        return end;
    }

private:
    void Terminate() {
        ::kill(-m_pid, SIGTERM);
        m_terminated = true;
        m_killAt = Clock::now() + kTerminateGrace;
    }

    void WaitForSomething() {
        std::vector<pollfd> watched;
        const auto watch = [&](int fd) {
            if (fd >= 0)
                watched.push_back({fd, POLLIN, 0});
        };
        watch(m_leaderEnd.Get());
        watch(m_errors.Get());
        watch(m_progress.Get());
        if (!m_terminated)
            watch(m_stop.CancelledDescriptor());
        int timeout = -1;
        if (!m_leaderEnd.Valid() || m_stop.CancelledDescriptor() < 0)
            timeout = kLookAgainMs;
        if (m_killAt) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*m_killAt - Clock::now());
            const int leftMs = static_cast<int>(std::max<std::int64_t>(left.count(), 0));
            timeout = timeout < 0 ? leftMs : std::min(timeout, leftMs);
        }
        ::poll(watched.data(), watched.size(), timeout); // EINTR: look again
    }

    void ReadPipes() {
        if (m_errors.Valid())
            ReadAvailable(m_errors, [this](std::string_view text) { m_errorTail.Append(text); });
        if (m_progress.Valid()) {
            ReadAvailable(m_progress, [this](std::string_view text) {
                m_lines.Feed(text, [this](std::string_view line) {
                    if (const auto report = ParseProgressLine(line); report && m_onReport)
                        m_onReport(*report);
                });
            });
        }
    }

    pid_t m_pid;
    Descriptor& m_errors;
    Descriptor& m_progress;
    const ConversionStop& m_stop;
    const std::function<void(const ProgressReport&)>& m_onReport;
    Descriptor m_leaderEnd; // readable once the leader has ended; -1 without pidfd
    bool m_terminated = false;
    std::optional<Clock::time_point> m_killAt;
    TextTail m_errorTail;
    LineSplitter m_lines;
};

} // namespace

StepEnd RunStep(const CommandStep& step, int encoderThreads, const ConversionStop& stop,
                const std::function<void(const ProgressReport&)>& onReport) {
    StepEnd end;
    Descriptor errorsRead, errorsWrite, progressRead, progressWrite;
    if (!MakePipe(errorsRead, errorsWrite, kProgressFdInStep) ||
        !MakePipe(progressRead, progressWrite, kProgressFdInStep)) {
        end.status = kStartFailedStatus;
        end.startError = std::generic_category().message(errno);
        return end;
    }
    const pid_t pid = Spawn(step, encoderThreads, errorsWrite.Get(), progressWrite.Get());
    if (pid == 0) {
        end.status = kStartFailedStatus;
        end.startError = std::generic_category().message(errno);
        return end;
    }
    // Only the step holds the write ends now: the pipes end when it (and its children) do.
    errorsWrite.Close();
    progressWrite.Close();
    return StepWait(pid, errorsRead, progressRead, stop, onReport).Run();
}

} // namespace pocketreel
