#include "SourceLength.h"

#include "MediaGraph.h"
#include "TimeText.h"

namespace pocketreel {

namespace {

constexpr std::int64_t kLongestSeconds = 99 * 3600 + 59 * 60 + 59;

} // namespace

std::optional<std::int64_t> EndSecondsForLength(std::optional<std::int64_t> units) {
    if (!units || *units < 0 || *units / kUnitsPerSecond > kLongestSeconds)
        return std::nullopt;
    return *units / kUnitsPerSecond;
}

std::string WhyLengthIsNoTime(std::optional<std::int64_t> units) {
    if (!units)
        return "its length is unknown";
    if (*units < 0)
        return "its length is negative";
    return "its length, " + FrameToTime(*units / kUnitsPerSecond) + ", is longer than " +
           FrameToTime(kLongestSeconds);
}

} // namespace pocketreel
