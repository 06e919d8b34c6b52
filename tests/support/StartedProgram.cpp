#include "StartedProgram.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pocketreel::test {

StartedProgram::StartedProgram(const std::vector<std::string>& argv,
                               const std::vector<std::string>& environment,
                               const std::string& workingFolder) {
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    std::vector<char*> variables;
    for (const std::string& entry : environment)
        variables.push_back(const_cast<char*>(entry.c_str()));
    for (char** entry = environ; *entry != nullptr; ++entry)
        variables.push_back(*entry); // the first of a name counts
    variables.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        if (!workingFolder.empty() && ::chdir(workingFolder.c_str()) != 0)
            ::_exit(126);
        ::execve(arguments[0], arguments.data(), variables.data());
        ::_exit(127);
    }
}

StartedProgram::~StartedProgram() {
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool StartedProgram::Ended() {
    int status = 0;
    if (!m_status && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
        m_status = status;
    return m_status.has_value();
}

int StartedProgram::ExitCode() const {
    return m_status && WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : -1;
}

} // namespace pocketreel::test
