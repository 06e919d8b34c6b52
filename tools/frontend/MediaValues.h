#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pocketreel::tools {

// Reading option values of the old encoder syntax and writing them for today's ffmpeg.
// Each reader throws UsageError("invalid value 'V' for -opt") on a value it cannot use.
// Nothing here depends on the locale.

// A point in time or a duration, "[[HH:]MM:]SS[.fraction]" (so "00:01:05", "65", "1:05.5"),
// in microseconds. Never negative.
std::int64_t ParseTime(std::string_view option, std::string_view text);

// Microseconds as ffmpeg reads them: seconds with six decimals ("65.000000").
std::string SecondsText(std::int64_t microseconds);

struct FrameSize {
    int width = 0;
    int height = 0;
};

// "WxH" or "W:H" with positive numbers ("320x240", "320:240").
FrameSize ParseFrameSize(std::string_view option, std::string_view text);

// A frame rate as ffmpeg should get it: an NTSC-style decimal becomes its exact fraction
// ("29.97" gives "30000/1001", "14.985" gives "15000/1001"), other rates stay as they are
// ("25", "24000/1001").
std::string FrameRateArgument(std::string_view option, std::string_view text);

// A decimal integer within [low, high].
int ParseInteger(std::string_view option, std::string_view text, int low, int high);

// A bit rate "N", "Nk" or "NM" (bit/s, kbit/s, Mbit/s), returned unchanged for ffmpeg.
std::string BitRateArgument(std::string_view option, std::string_view text);

// A ratio of two positive numbers (an aspect ratio: width:height).
struct Ratio {
    std::int64_t num = 1;
    std::int64_t den = 1;
};

// An aspect ratio "W:H" or a positive decimal up to 1000000 ("16:9", "1.7777"), returned
// unchanged.
std::string AspectArgument(std::string_view option, std::string_view text);

// The same aspect ratio as a ratio ("1.7777" gives 17777:10000), in lowest terms.
Ratio ParseAspect(std::string_view option, std::string_view text);

// Throws UsageError unless text equals one of the accepted values.
void RequireValue(std::string_view option, std::string_view text,
                  std::initializer_list<std::string_view> accepted);

[[noreturn]] void ThrowInvalidValue(std::string_view option, std::string_view text);

} // namespace pocketreel::tools
