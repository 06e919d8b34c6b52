#pragma once

#include <cstdint>

namespace pocketreel::tools {

// Where a front-end tells whoever started it how far it is: the descriptor named by the
// environment variable POCKETREEL_PROGRESS_FD, written one ProgressLine at a time. Without
// the variable nothing is reported and the front-end works as well on its own.
class ProgressChannel {
public:
    // Takes the descriptor (3 or above, and open) and removes the variable from the
    // environment, so neither it nor the descriptor reach ffmpeg or ffprobe.
    static ProgressChannel FromEnvironment();

    bool Open() const { return m_fd >= 0; }
    // done of total microseconds of the output. A line the reader has no room for yet is
    // dropped rather than waited for: the next one says more anyway.
    void Report(std::int64_t doneUs, std::int64_t totalUs) const;

private:
    int m_fd = -1;
};

} // namespace pocketreel::tools
