#pragma once

#include "ConversionJob.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

// How far the rows of a conversion run are. Each row weighs its RowWork (its span, times its
// steps); several rows may run at once. Rows an earlier run made are not part of the run. The gauge
// and the progress window's caption are drawn from it. Not thread-safe: the window that shows it
// owns it.
class ListProgress {
public:
    explicit ListProgress(const std::vector<ConversionJob>& rows);

    // The row has started: it is running, at rowFraction 0.
    void Start(std::size_t row);
    // A running row's own fraction (0..1); a lower value than before is ignored.
    void Advance(std::size_t row, double rowFraction);
    // The row has ended, whatever its outcome: its whole weight counts as done.
    void Finish(std::size_t row);

    // 0..1 of the whole list's work.
    double Fraction() const;
    // The running row that comes first in the list.
    std::optional<std::size_t> FirstRunningRow() const;
    // The time left, from the rate so far over elapsedSeconds since the start; none until
    // enough is done for the rate to mean something.
    std::optional<std::int64_t> SecondsLeft(double elapsedSeconds) const;

private:
    struct Row {
        double work = 0;
        double fraction = 0;
        bool running = false;
    };
    std::vector<Row> m_rows;
    double m_totalWork = 0;
};

// The fraction below which no estimate of the time left is given: the first seconds of a
// conversion (starting the encoders, probing) say little about its pace.
inline constexpr double kLeastFractionForEstimate = 0.02;

// "1:05" below an hour, "1:02:03" from an hour on.
std::string TimeLeftText(std::int64_t seconds);

// The progress window's caption: FileNameTail(source) >> FileNameTail(output), the percent
// done (rounded down, so 100% only at the end) and, when there is one, the time left:
// "clip.avi >> M4V30000.MP4 - 42% - 1:05 left", or "clip.avi >> M4V30000.MP4 - 1%".
std::string ProgressCaption(std::string_view source, std::string_view output, double fraction,
                            std::optional<std::int64_t> secondsLeft);

} // namespace pocketreel
