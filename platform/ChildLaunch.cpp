#include "ChildLaunch.h"

#include "Pipe.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pocketreel {

namespace {

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

bool IsExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The program's path, looked up on PATH in the parent: the lookup allocates, which a child
// of a process with threads must not do before exec.
std::string ProgramPath(const ChildLaunch& launch) {
    const std::string& program = launch.argv.front();
    if (!launch.searchPath || program.find('/') != std::string::npos)
        return program;
    const char* const variable = std::getenv("PATH");
    const std::string path = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string folder = end > start ? path.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + program;
        if (IsExecutableFile(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

// What the child does between fork and exec: only calls that are safe after a fork in a
// process with threads. Reports exec's failure (its errno) on reportFd and ends.
[[noreturn]] void BecomeChild(const ChildLaunch& launch, pid_t parent, const char* program,
                              char* const* argv, char* const* envp, int reportFd) {
    if (launch.parentDeathSignal != 0) {
        ::prctl(PR_SET_PDEATHSIG, launch.parentDeathSignal);
        if (::getppid() != parent)
            ::_exit(128 + launch.parentDeathSignal);
    }
    if (launch.ownProcessGroup)
        ::setpgid(0, 0);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal)
        ::sigaction(signal, &standard, nullptr); // SIGKILL, SIGSTOP and unused numbers refuse
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    const int nothing = ::open("/dev/null", O_RDWR);
    if (nothing >= 0) {
        ::dup2(nothing, 0);
        ::dup2(nothing, 1);
    }
    for (const auto& [from, to] : launch.placed) {
        if (from == to)
            ::fcntl(to, F_SETFD, 0); // keep it across exec
        else
            ::dup2(from, to);
    }
    int first = launch.firstClosed;
    // The report pipe must stay until exec closes it.
    if (reportFd >= first) {
        if (reportFd > first)
            ::close_range(static_cast<unsigned>(first), static_cast<unsigned>(reportFd - 1), 0);
        first = reportFd + 1;
    }
    ::close_range(static_cast<unsigned>(first), ~0U, 0);
    ::execve(program, argv, envp);
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(reportFd, &error, sizeof error);
    ::_exit(127);
}

} // namespace

pid_t LaunchChild(const ChildLaunch& launch) {
    if (launch.argv.empty() || launch.argv.front().empty()) {
        errno = ENOENT;
        return -1;
    }
    const std::string program = ProgramPath(launch);
    if (program.empty()) {
        errno = ENOENT;
        return -1;
    }
    std::vector<std::string> argumentTexts = launch.argv;
    std::vector<std::string> environmentTexts = launch.environment;
    const std::vector<char*> arguments = Pointers(argumentTexts);
    const std::vector<char*> ownEnvironment = Pointers(environmentTexts);
    char* const* const environment = launch.inheritEnvironment ? environ : ownEnvironment.data();

    // Closes on exec: a child that reached its program reports nothing.
    Descriptor reportRead, reportWrite;
    int highestPlaced = 2;
    for (const auto& placed : launch.placed)
        highestPlaced = std::max(highestPlaced, placed.second);
    if (!MakePipe(reportRead, reportWrite, highestPlaced) ||
        ::fcntl(reportRead.Get(), F_SETFL, 0) != 0)
        return -1;

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0)
        BecomeChild(launch, parent, program.c_str(), arguments.data(), environment,
                    reportWrite.Get());
    // Our own end keeps the pipe open otherwise. The parent, too, sets the group (the
    // child may not have yet): a group is ended as a whole right after this returns.
    reportWrite.Close();
    if (launch.ownProcessGroup)
        ::setpgid(pid, pid);
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(reportRead.Get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof error)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        errno = error;
        return -1;
    }
    return pid;
}

} // namespace pocketreel
