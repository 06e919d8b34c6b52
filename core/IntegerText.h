#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pocketreel {

// A signed decimal 32-bit integer: optional blanks before it, an optional sign, digits.
// Anything else, or a value out of range, throws ConvertError with the text.
std::int32_t StrToInt(std::string_view text);

// Decimal text, minus sign when negative, no leading zeros; never locale-dependent.
std::string IntToStr(std::int64_t value);

} // namespace pocketreel
