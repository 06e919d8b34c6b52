#include "ChildProcess.h"

#include "ChildLaunch.h"
#include "Pipe.h"
#include "ProgressLine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace pocketreel::tools {

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t WaitedSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kTerminationSignals)
        sigaddset(&set, signal);
    sigaddset(&set, SIGCHLD);
    return set;
}

// An unlinked temporary file that receives one output stream of the child.
class CaptureFile {
public:
    CaptureFile() : m_file(std::tmpfile()) {}
    ~CaptureFile() {
        if (m_file)
            std::fclose(m_file);
    }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int Fd() const { return m_file ? fileno(m_file) : -1; }

    std::string Read() const {
        std::string text;
        if (!m_file || ::lseek(Fd(), 0, SEEK_SET) != 0)
            return text;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(Fd(), buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        return text;
    }

private:
    std::FILE* m_file;
};

void Reap(pid_t pid, int& status) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

void BlockTerminationSignals() {
    // SIGCHLD must be delivered (not ignored) so that the signal descriptor sees it.
    std::signal(SIGCHLD, SIG_DFL);
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = WaitedSignals();
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

int PendingTerminationSignal() {
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    for (int signal : kTerminationSignals) {
        if (sigismember(&pending, signal))
            return signal;
    }
    return 0;
}

ChildResult RunChild(const std::vector<std::string>& argv,
                     const ProgressLineReader& onProgressLine) {
    ChildResult result;
    if (const int signal = PendingTerminationSignal()) {
        result.started = true;
        result.stoppedBySignal = signal;
        return result;
    }
    CaptureFile out;
    CaptureFile err;
    const sigset_t waited = WaitedSignals();
    Descriptor signals(::signalfd(-1, &waited, SFD_CLOEXEC | SFD_NONBLOCK));
    Descriptor progressRead;
    Descriptor progressWrite;
    if (out.Fd() < 0 || err.Fd() < 0 || !signals.Valid() ||
        (onProgressLine && !MakePipe(progressRead, progressWrite, kChildProgressFd))) {
        result.startError = "cannot prepare the child: " + std::generic_category().message(errno);
        return result;
    }

    // Nothing else of the front-end (its progress channel above all) reaches the child, and
    // the child ends with the front-end, however the front-end ends (a SIGKILL included):
    // its output is a temporary file nobody would put in place.
    ChildLaunch launch;
    launch.argv = argv;
    launch.searchPath = true;
    launch.placed = {{out.Fd(), 1}, {err.Fd(), 2}};
    if (progressWrite.Valid())
        launch.placed.emplace_back(progressWrite.Get(), kChildProgressFd);
    launch.firstClosed = progressWrite.Valid() ? kChildProgressFd + 1 : 3;
    launch.parentDeathSignal = SIGKILL;
    const pid_t pid = LaunchChild(launch);
    const int spawned = pid < 0 ? errno : 0;
    progressWrite.Close();
    if (spawned != 0) {
        result.startError = std::generic_category().message(spawned);
        return result;
    }
    result.started = true;

    LineSplitter lines;
    const auto readProgress = [&] {
        if (progressRead.Valid())
            ReadAvailable(progressRead,
                          [&](std::string_view text) { lines.Feed(text, onProgressLine); });
    };
    int status = 0;
    for (bool ended = false; !ended;) {
        pollfd watched[2] = {{signals.Get(), POLLIN, 0}, {progressRead.Get(), POLLIN, 0}};
        if (::poll(watched, progressRead.Valid() ? 2 : 1, -1) < 0)
            continue; // EINTR
        readProgress();
        signalfd_siginfo info{};
        while (::read(signals.Get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
            if (info.ssi_signo == SIGCHLD) {
                if (::waitpid(pid, &status, WNOHANG) == pid)
                    ended = true;
                continue;
            }
            result.stoppedBySignal = static_cast<int>(info.ssi_signo);
            ::kill(pid, SIGKILL);
            Reap(pid, status);
            ended = true;
            break;
        }
    }
    readProgress();
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    result.output = out.Read();
    result.errors = err.Read();
    return result;
}

} // namespace pocketreel::tools
