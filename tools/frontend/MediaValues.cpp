#include "MediaValues.h"

#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <vector>

namespace pocketreel::tools {

namespace {

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Reads a whole decimal integer; false when text is anything else or too large.
bool ReadInteger(std::string_view text, std::int64_t& value) {
    if (!AllDigits(text) || text.size() > 12)
        return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// "12" or "12.345" as a positive number (point only, whatever the locale).
bool ReadDecimal(std::string_view text, double& value) {
    const std::size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    if (!AllDigits(whole) || (point != std::string_view::npos && !AllDigits(fraction)))
        return false;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return error == std::errc() && end == text.data() + text.size() && value > 0;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

void ThrowInvalidValue(std::string_view option, std::string_view text) {
    throw UsageError("invalid value '" + std::string(text) + "' for " + std::string(option));
}

std::int64_t ParseTime(std::string_view option, std::string_view text) {
    const std::vector<std::string_view> fields = Split(text, ':');
    if (fields.size() > 3)
        ThrowInvalidValue(option, text);
    // The last field holds the seconds and may carry a fraction of up to six digits.
    const std::string_view last = fields.back();
    const std::size_t point = last.find('.');
    const std::string_view seconds = last.substr(0, point);
    std::string fraction(point == std::string_view::npos ? "" : last.substr(point + 1));
    if (point != std::string_view::npos && (!AllDigits(fraction) || fraction.size() > 6))
        ThrowInvalidValue(option, text);
    fraction.resize(6, '0');
    std::int64_t total = 0;
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
        std::int64_t value = 0;
        if (!ReadInteger(fields[i], value))
            ThrowInvalidValue(option, text);
        total = total * 60 + value;
    }
    std::int64_t wholeSeconds = 0;
    std::int64_t micros = 0;
    if (!ReadInteger(seconds, wholeSeconds) || !ReadInteger(fraction, micros))
        ThrowInvalidValue(option, text);
    return (total * 60 + wholeSeconds) * 1'000'000 + micros;
}

std::string SecondsText(std::int64_t microseconds) {
    std::string fraction = std::to_string(microseconds % 1'000'000);
    fraction.insert(0, 6 - fraction.size(), '0');
    return std::to_string(microseconds / 1'000'000) + "." + fraction;
}

FrameSize ParseFrameSize(std::string_view option, std::string_view text) {
    const std::size_t separator = text.find_first_of("x:");
    if (separator == std::string_view::npos)
        ThrowInvalidValue(option, text);
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (!ReadInteger(text.substr(0, separator), width) ||
        !ReadInteger(text.substr(separator + 1), height) || width <= 0 || height <= 0 ||
        width > 16384 || height > 16384)
        ThrowInvalidValue(option, text);
    return {static_cast<int>(width), static_cast<int>(height)};
}

std::string FrameRateArgument(std::string_view option, std::string_view text) {
    const std::size_t slash = text.find('/');
    if (slash != std::string_view::npos) {
        std::int64_t num = 0;
        std::int64_t den = 0;
        if (!ReadInteger(text.substr(0, slash), num) || !ReadInteger(text.substr(slash + 1), den) ||
            num <= 0 || den <= 0)
            ThrowInvalidValue(option, text);
        return std::string(text);
    }
    double rate = 0;
    if (!ReadDecimal(text, rate) || rate > 1000)
        ThrowInvalidValue(option, text);
    if (rate == std::floor(rate))
        return std::to_string(static_cast<int>(rate));
    // 29.97 and 14.985 stand for 30000/1001 and 15000/1001: k * 1000 / 1001.
    const double ntsc = rate * 1.001;
    if (std::fabs(ntsc - std::round(ntsc)) < 0.001)
        return std::to_string(static_cast<int>(std::round(ntsc)) * 1000) + "/1001";
    return std::string(text);
}

int ParseInteger(std::string_view option, std::string_view text, int low, int high) {
    std::int64_t value = 0;
    if (!ReadInteger(text, value) || value < low || value > high)
        ThrowInvalidValue(option, text);
    return static_cast<int>(value);
}

std::string BitRateArgument(std::string_view option, std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.back() == 'k' || digits.back() == 'K' || digits.back() == 'M'))
        digits.remove_suffix(1);
    std::int64_t value = 0;
    if (!ReadInteger(digits, value))
        ThrowInvalidValue(option, text);
    return std::string(text);
}

std::string AspectArgument(std::string_view option, std::string_view text) {
    ParseAspect(option, text);
    return std::string(text);
}

Ratio ParseAspect(std::string_view option, std::string_view text) {
    Ratio ratio;
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        if (!ReadInteger(text.substr(0, colon), ratio.num) ||
            !ReadInteger(text.substr(colon + 1), ratio.den) || ratio.num <= 0 || ratio.den <= 0)
            ThrowInvalidValue(option, text);
    } else {
        double value = 0;
        if (!ReadDecimal(text, value) || value > 1'000'000)
            ThrowInvalidValue(option, text);
        ratio = {std::llround(value * 1'000'000), 1'000'000};
        if (ratio.num <= 0)
            ThrowInvalidValue(option, text);
    }
    const std::int64_t common = std::gcd(ratio.num, ratio.den);
    return {ratio.num / common, ratio.den / common};
}

void RequireValue(std::string_view option, std::string_view text,
                  std::initializer_list<std::string_view> accepted) {
    if (std::find(accepted.begin(), accepted.end(), text) == accepted.end())
        ThrowInvalidValue(option, text);
}

} // namespace pocketreel::tools
