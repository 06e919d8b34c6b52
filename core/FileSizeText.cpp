/*
 * Formats byte counts as KB, MB or GB text with two decimals. FreeSpaceText first clamps the
 * unsigned counts of a file system into the signed range FormatFileSize takes.
 */
#include "FileSizeText.h"

#include <cmath>

namespace pocketreel {

namespace {

constexpr std::int64_t kKibi = 1024;
constexpr std::int64_t kMebi = kKibi * 1024;
constexpr std::int64_t kGibi = kMebi * 1024;

// "0.00" with the digits before the separator as many as needed, no thousands separator.
std::string FixedTwoDecimals(double value, std::string_view decimalSeparator) {
    // Rounding to whole hundredths first lets a carry reach the integer part: 1.999 gives 200
    // hundredths, printed as 2.00.
    const auto hundredths = static_cast<long long>(std::llround(value * 100.0));
    const auto cents = static_cast<int>(hundredths % 100);
    const char fraction[] = {static_cast<char>('0' + cents / 10),
                             static_cast<char>('0' + cents % 10), '\0'};
    return std::to_string(hundredths / 100) + std::string(decimalSeparator) + fraction;
}

} // namespace

std::string FormatFileSize(std::int64_t bytes, std::string_view decimalSeparator) {
    const auto quotient = [bytes](std::int64_t unit) {
        return static_cast<double>(bytes) / static_cast<double>(unit);
    };
    // Anything below 1 MiB, even under 1 KiB, is shown in KB: 512 bytes gives 0.50 KB, and 1536
    // gives 1.50 KB.
    if (bytes < kMebi)
        return FixedTwoDecimals(quotient(kKibi), decimalSeparator) + " KB";
    if (bytes < kGibi)
        return FixedTwoDecimals(quotient(kMebi), decimalSeparator) + " MB";
    return FixedTwoDecimals(quotient(kGibi), decimalSeparator) + " GB";
}

std::string FreeSpaceText(std::uint64_t freeBytes, std::uint64_t totalBytes,
                          std::string_view decimalSeparator) {
    return FormatFileSize(SizeForText(freeBytes), decimalSeparator) + " free of " +
           FormatFileSize(SizeForText(totalBytes), decimalSeparator);
}

} // namespace pocketreel
