#include "IntegerText.h"

#include "Errors.h"

#include <charconv>
#include <limits>

namespace pocketreel {

std::int32_t StrToInt(std::string_view text) {
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        throw ConvertError(std::string(text));
    std::int64_t magnitude = 0;
    for (char c : rest) {
        if (c < '0' || c > '9')
            throw ConvertError(std::string(text));
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            throw ConvertError(std::string(text));
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max())
        throw ConvertError(std::string(text));
    return static_cast<std::int32_t>(value);
}

std::string IntToStr(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace pocketreel
