#pragma once

#include "core/ProgressLine.h"
#include "core/RowCommand.h"

#include <functional>
#include <string>

namespace pocketreel {

class ConversionStop;

// How one step of a chain ended.
struct StepEnd {
    int status = 0;          // exit code, 128 + signal, or kStartFailedStatus
    int signal = 0;          // the signal that ended it; 0 when it exited
    std::string startError;  // why it could not start
    std::string errorOutput; // the end of its stderr (kKeptErrorOutput)
    bool cancelled = false;  // the stop ended it
};

// Runs one step of a chain, as ProcessRunner.h describes, and waits for it: its own process
// group, the progress pipe, the kept error output, and the end of its whole group when
// stop is cancelled (SIGTERM, SIGKILL after the grace). onReport hears each progress line.
// encoderThreads above 0 is handed to the step in kEncoderThreadsVariable.
StepEnd RunStep(const CommandStep& step, int encoderThreads, const ConversionStop& stop,
                const std::function<void(const ProgressReport&)>& onReport);

} // namespace pocketreel
