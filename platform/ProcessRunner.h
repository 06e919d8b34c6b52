#pragma once

#include "core/ChainResult.h"
#include "core/RowCommand.h"

#include <atomic>
#include <cstddef>
#include <functional>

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
//
// A step reads /dev/null and writes its stdout there; its stderr goes to the runner,
// which keeps the end of it for the reason of a failure. It also gets the write end of a
// progress pipe as descriptor 3, named by the environment variable kProgressFdVariable, on
// which an encoder front-end reports how far it is, one line "<done> <total>\n" at a time
// (seconds, decimal point). No other descriptor of the runner's process reaches a step.

// The environment variable that names a step's progress descriptor.
inline constexpr const char* kProgressFdVariable = "POCKETREEL_PROGRESS_FD";
// The environment variable that tells an encoder front-end how many threads its ffmpeg may
// keep busy (RowCommand::EncoderThreads); absent when the encoder may choose.
inline constexpr const char* kEncoderThreadsVariable = "POCKETREEL_ENCODER_THREADS";
// How much of a failed step's error output is kept (its end).
inline constexpr std::size_t kKeptErrorOutput = 8 * 1024;

// The stop of one conversion, shared by every chain that runs for it, on any thread.
class ConversionStop {
public:
    ConversionStop();
    ~ConversionStop();
    ConversionStop(const ConversionStop&) = delete;
    ConversionStop& operator=(const ConversionStop&) = delete;

    // Ends every chain running with this stop: each running step's whole group gets SIGTERM
    // at once and SIGKILL after a short grace, and no further step starts. Returns without
    // waiting; each runner returns as soon as its step has ended. Thread-safe; once
    // cancelled, a stop stays cancelled.
    void Cancel();
    bool Cancelled() const;

    // Becomes readable once cancelled, so a runner can wait for its step and a cancel at
    // the same time; -1 when none could be made (runners then look now and then).
    int CancelledDescriptor() const { return m_wake[0]; }

private:
    std::atomic<bool> m_cancelled{false};
    int m_wake[2] = {-1, -1};
};

// Where a chain is, reported on the runner's thread.
struct ChainProgress {
    std::size_t Step = 0;    // the running step
    double StepFraction = 0; // 0..1 of that step, as it reports
    double RowFraction = 0;  // 0..1 of the whole row, the steps weighed by StepWeight
};
using ProgressHandler = std::function<void(const ChainProgress&)>;

// Runs the row's steps in order on the calling thread and waits, each only when the one
// before exited 0. onProgress (may be empty) hears the row's fraction rise: 0 of each step
// as it starts, the step's own reports, and 1 when the whole chain succeeded. Several
// chains may run at once on different threads.
ChainResult RunChain(const RowCommand& command, ConversionStop& stop,
                     const ProgressHandler& onProgress = {});

} // namespace pocketreel
