#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace pocketreel {

// "1.50 KB", "14.31 MB", "1.00 GB": the size in the largest binary unit below it, with two
// rounded decimals and the locale's decimal separator. Sizes are 64-bit, so files of 2 GiB
// and more are shown as they are.
std::string FormatFileSize(std::int64_t bytes, std::string_view decimalSeparator = ".");

// A byte count of a file system or a transfer as FormatFileSize takes it.
inline std::int64_t SizeForText(std::uint64_t bytes) {
    constexpr auto kLargest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(std::min(bytes, kLargest));
}

// "1.20 GB free of 1.86 GB": the room left on a file system and its size, as above.
std::string FreeSpaceText(std::uint64_t freeBytes, std::uint64_t totalBytes,
                          std::string_view decimalSeparator = ".");

} // namespace pocketreel
