#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pocketreel::test {

// A program started in the background; killed and reaped should the test end first.
class StartedProgram {
public:
    // environment: "NAME=value" entries set on top of the test's own.
    StartedProgram(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment,
                   const std::string& workingFolder = {});
    ~StartedProgram();
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    pid_t Pid() const { return m_pid; }
    // Whether it has ended (and is reaped); its wait status is then in Status().
    bool Ended();
    int ExitCode() const;

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

} // namespace pocketreel::test
