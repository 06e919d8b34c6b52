#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pocketreel {

// The exit status of a step that cannot be started.
inline constexpr int kStartFailedStatus = 127;
// The status of a chain that was cancelled.
inline constexpr int kCancelledStatus = 143;

// How a row's chain of steps ended and, when it failed, what is known of why.
struct ChainResult {
    // 0 when every step exited 0; otherwise the failed step's exit code, 128 + the signal
    // that ended it, kStartFailedStatus, or kCancelledStatus after a cancel.
    int Status = 0;
    bool WasCancelled = false;
    std::size_t FailedStep = 0;
    std::string FailedProgram;
    int Signal = 0;          // the signal that ended the failed step; 0 when it exited
    std::string SignalName;  // "SIGSEGV"; empty when unknown
    std::string StartError;  // why the failed step could not start
    std::string ErrorOutput; // the end of what the failed step wrote to stderr

    bool Succeeded() const { return Status == 0; }
    bool Cancelled() const { return WasCancelled; }

    // One line for the user: the failed step's own last line of error output (without the
    // "<program>: " it begins with), or else "could not start <program>: <why>", "ended by
    // signal <name>", "exit status <n>"; "cancelled" after a cancel; empty on success.
    std::string Reason() const;
};

// The last line of text that holds more than blanks, without its line end.
std::string LastLine(std::string_view text);

} // namespace pocketreel
