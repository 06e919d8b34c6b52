#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pocketreel {

// The end of the span a row takes for a source of this length (100-ns units), in whole
// seconds, fractions dropped as the trim bar drops them; nothing when the length cannot be a
// row's time: unknown, negative, or longer than 99:59:59, since the trim bar reads a time back
// from two digits of hours.
std::optional<std::int64_t> EndSecondsForLength(std::optional<std::int64_t> units);

// Why EndSecondsForLength gives nothing: "its length is unknown", "its length is negative" or
// "its length, 1000:00:04, is longer than 99:59:59".
std::string WhyLengthIsNoTime(std::optional<std::int64_t> units);

} // namespace pocketreel
