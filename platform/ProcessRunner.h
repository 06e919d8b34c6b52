#pragma once

#include "RowCommand.h"
#include "StopRequestable.h"

namespace pocketreel {

// Why no shell: a row's command line carries file names the user picked, and any of
// them may hold quotes, "$", backticks, "&&", newlines or a leading "-". Handing the
// rendered text to /bin/sh would let such a name run commands of its own or split into
// other arguments. The runner therefore starts each step's program directly with its
// argument vector, and chains the steps itself the way "cmd /c A && B" would: the next
// one starts only when the one before exited 0. The rendered text is for the trace only.
//
// Each step runs in a process group of its own, so a cancel reaches the encoder and
// everything the encoder started (ffmpeg), not only the program the runner started.

// The exit status of a step that cannot be started.
inline constexpr int kStartFailedStatus = 127;
// The status RunHidden reports for a chain that was cancelled.
inline constexpr int kCancelledStatus = 143;

// Runs the steps in order on the calling thread and waits; stdin and stdout are
// /dev/null, stderr is the caller's. Returns 0 when every step exited 0, otherwise the
// status of the step that failed: its exit code, 128 + the signal that ended it, or
// kStartFailedStatus; kCancelledStatus once CancelConversion ended the chain or the
// stopSource asked to stop before a step started. One chain runs at a time; a second
// caller waits for the first.
int RunHidden(const RowCommand& command, const StopRequestable* stopSource = nullptr);

// Asks worker (may be null) to stop and ends the running chain: SIGTERM to the running
// step's whole group at once, SIGKILL to it after a short grace, and no further step
// starts. Returns without waiting; the runner's wait ends as soon as the step does.
void CancelConversion(StopRequestable* worker);

} // namespace pocketreel
