#include "ProcessRunner.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pocketreel {

namespace {

// How long a cancelled step's group has to end on SIGTERM before it gets SIGKILL.
constexpr auto kTerminateGrace = std::chrono::seconds(2);

// The step the runner is waiting for. While a group is recorded here its leader is not
// reaped, so its process-group number cannot be taken by another process and signalling
// the group is safe. Whoever escalates a cancel takes over reaping the leader.
struct RunningStep {
    pid_t group = 0;
    bool escalated = false;
    std::shared_ptr<std::atomic<bool>> exitSeen; // the runner has seen the leader end
};

std::mutex g_chainSerial; // one chain at a time

std::mutex g_stateMutex; // held only briefly, never across a wait
RunningStep g_running;
bool g_chainCancelled = false;

void Reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

// Waits for the leader to end without reaping it; false when it cannot be waited for.
bool WaitForEnd(pid_t pid, siginfo_t& info) {
    for (;;) {
        info = {};
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

int StatusOf(const siginfo_t& info) {
    switch (info.si_code) {
    case CLD_EXITED:
        return info.si_status;
    case CLD_KILLED:
    case CLD_DUMPED:
        return 128 + info.si_status;
    default:
        return 1;
    }
}

// Gives the group its grace, then kills what is left of it and reaps the leader once
// the runner has seen it end.
void EscalateLater(pid_t group, std::shared_ptr<std::atomic<bool>> exitSeen) {
    std::this_thread::sleep_for(kTerminateGrace);
    ::kill(-group, SIGKILL);
    while (!exitSeen->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Reap(group);
}

// Called with g_stateMutex held.
void EndRunningStep() {
    if (g_running.group == 0 || g_running.escalated)
        return;
    ::kill(-g_running.group, SIGTERM);
    try {
        std::thread(EscalateLater, g_running.group, g_running.exitSeen).detach();
        g_running.escalated = true;
    } catch (const std::system_error&) {
        // No thread for the grace: end the group at once; the runner reaps as usual.
        ::kill(-g_running.group, SIGKILL);
    }
}

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&m_actions);
        posix_spawn_file_actions_addopen(&m_actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&m_actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&m_actions, 3);
        posix_spawnattr_init(&m_attributes);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                    POSIX_SPAWN_SETSIGDEF);
        posix_spawnattr_setpgroup(&m_attributes, 0);
        sigset_t signals;
        sigemptyset(&signals);
        posix_spawnattr_setsigmask(&m_attributes, &signals);
        sigfillset(&signals);
        posix_spawnattr_setsigdefault(&m_attributes, &signals);
    }
    ~SpawnSetup() {
        posix_spawnattr_destroy(&m_attributes);
        posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    // The new process leads a group of its own; 0 when it could not be started.
    pid_t Spawn(const CommandStep& step) const {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(step.Program.c_str()));
        for (const std::string& argument : step.Arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (::posix_spawn(&pid, step.Program.c_str(), &m_actions, &m_attributes, argv.data(),
                          environ) != 0)
            return 0;
        return pid;
    }

private:
    posix_spawn_file_actions_t m_actions;
    posix_spawnattr_t m_attributes;
};

// Starts the step unless the chain was cancelled; the start and its record happen under
// the same lock as a cancel, so a cancel either sees the group or stops the start.
int StartStep(const SpawnSetup& setup, const CommandStep& step, const StopRequestable* stopSource,
              pid_t& pid, std::shared_ptr<std::atomic<bool>>& exitSeen) {
    std::lock_guard lock(g_stateMutex);
    if (g_chainCancelled || (stopSource && stopSource->StopRequested()))
        return kCancelledStatus;
    pid = setup.Spawn(step);
    if (pid == 0)
        return kStartFailedStatus;
    exitSeen = std::make_shared<std::atomic<bool>>(false);
    g_running = RunningStep{pid, false, exitSeen};
    return 0;
}

int RunStep(const SpawnSetup& setup, const CommandStep& step, const StopRequestable* stopSource) {
    pid_t pid = 0;
    std::shared_ptr<std::atomic<bool>> exitSeen;
    if (const int refused = StartStep(setup, step, stopSource, pid, exitSeen); refused != 0)
        return refused;

    siginfo_t info{};
    const bool ended = WaitForEnd(pid, info);

    bool escalated = false;
    bool cancelled = false;
    {
        std::lock_guard lock(g_stateMutex);
        escalated = g_running.escalated;
        cancelled = g_chainCancelled;
        g_running = RunningStep{};
    }
    exitSeen->store(true);
    if (!escalated)
        Reap(pid);
    if (cancelled)
        return kCancelledStatus;
    return ended ? StatusOf(info) : 1;
}

} // namespace

int RunHidden(const RowCommand& command, const StopRequestable* stopSource) {
    std::lock_guard serial(g_chainSerial);
    {
        std::lock_guard lock(g_stateMutex);
        g_chainCancelled = false;
    }
    const SpawnSetup setup;
    for (const CommandStep& step : command.Steps) {
        if (const int status = RunStep(setup, step, stopSource); status != 0)
            return status;
    }
    return 0;
}

void CancelConversion(StopRequestable* worker) {
    if (worker)
        worker->RequestStop();
    std::lock_guard lock(g_stateMutex);
    g_chainCancelled = true;
    EndRunningStep();
}

} // namespace pocketreel
