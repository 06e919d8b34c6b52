#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pocketreel {

// Whole seconds as HH:MM:SS; hours are neither limited nor wrapped ("100:00:00").
std::string FrameToTime(std::int64_t seconds);

// Reads hours, minutes and seconds from characters 1-2, 4-5 and 7-8; characters 3 and 6
// are not examined. A field that is not a decimal integer throws ConvertError.
std::int64_t TimeTextToSeconds(std::string_view text);

} // namespace pocketreel
