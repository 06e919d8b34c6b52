#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel::tools {

// A front-end runs ffmpeg as its child and must be able to stop it at any moment. From the
// start the termination signals (SIGTERM, SIGINT, SIGHUP) and SIGCHLD stay blocked in the
// front-end; they are only taken while it waits for a child. A termination signal then
// kills the child (SIGKILL: its output is thrown away anyway), reaps it and is reported.
// Everything else a front-end does before and between its children takes no time worth
// waiting for (it never opens a source that could block: see WhyNotConvertible), and it
// looks for a pending signal before each child and before it puts its result in place.

// Blocks the signals above and ignores SIGPIPE (a reader of the progress channel that has
// gone must not end the front-end); call first thing in main().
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

// The descriptor on which a child started with a progress reader finds the write end of
// the progress pipe (for ffmpeg: "-progress pipe:3").
inline constexpr int kChildProgressFd = 3;

// Hears each line the child writes on its progress pipe, as it comes.
using ProgressLineReader = std::function<void(std::string_view line)>;

// Runs argv[0] found on PATH with its arguments (no shell), stdin from /dev/null, stdout and
// stderr captured, and waits for it. With onProgressLine the child also gets a pipe as
// kChildProgressFd and the lines it writes there are handed over while it runs. The child
// inherits no other descriptor of the front-end. A termination signal that is already
// pending starts nothing.
ChildResult RunChild(const std::vector<std::string>& argv,
                     const ProgressLineReader& onProgressLine = {});

} // namespace pocketreel::tools
