#pragma once

#include <string>
#include <vector>

namespace pocketreel::tools {

// A front-end runs ffmpeg as its child and must be able to stop it at any moment. From the
// start the termination signals (SIGTERM, SIGINT, SIGHUP) and SIGCHLD stay blocked in the
// front-end; they are only taken while it waits for a child. A termination signal then
// kills the child (SIGKILL: its output is thrown away anyway), reaps it and is reported.

// Blocks the signals above; call first thing in main().
void BlockTerminationSignals();

// The termination signal that has arrived while blocked, or 0.
int PendingTerminationSignal();

struct ChildResult {
    bool started = false;
    std::string startError;  // why the program could not start
    int exitStatus = -1;     // the child's exit status; -1 when it ended by a signal
    int stoppedBySignal = 0; // a termination signal the front-end received while waiting
    std::string output;      // what the child wrote to stdout
    std::string errors;      // what the child wrote to stderr

    bool Succeeded() const { return started && stoppedBySignal == 0 && exitStatus == 0; }
};

// Runs argv[0] found on PATH with its arguments (no shell), stdin from /dev/null, stdout and
// stderr captured, and waits for it.
ChildResult RunChild(const std::vector<std::string>& argv);

} // namespace pocketreel::tools
