#include "TimeText.h"

#include "IntegerText.h"

namespace pocketreel {

namespace {

std::string TwoDigits(std::int64_t value) {
    std::string text = IntToStr(value);
    return value < 10 ? "0" + text : text;
}

std::string_view Field(std::string_view text, std::size_t first, std::size_t count) {
    if (first >= text.size())
        return {};
    return text.substr(first, count);
}

} // namespace

std::string FrameToTime(std::int64_t seconds) {
    const std::int64_t h = seconds / 3600;
    const std::int64_t m = seconds / 60 - h * 60;
    const std::int64_t s = seconds - h * 3600 - m * 60;
    return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

std::int64_t TimeTextToSeconds(std::string_view text) {
    const std::int64_t h = StrToInt(Field(text, 0, 2));
    const std::int64_t m = StrToInt(Field(text, 3, 2));
    const std::int64_t s = StrToInt(Field(text, 6, 2));
    return h * 3600 + m * 60 + s;
}

} // namespace pocketreel
