#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pocketreel {

// "1.50 KB", "14.31 MB", "1.00 GB": the size in the largest binary unit below it, with two
// rounded decimals and the locale's decimal separator. Sizes are 64-bit, so files of 2 GiB
// and more are shown as they are.
std::string FormatFileSize(std::int64_t bytes, std::string_view decimalSeparator = ".");

} // namespace pocketreel
