#pragma once

// The bytes of MP4 boxes, written out by hand for tests of code that reads them.

#include <cstdint>
#include <string>

namespace pocketreel::test {

inline std::string BigEndian(std::uint64_t value, int bytes) {
    std::string text;
    for (int i = bytes - 1; i >= 0; --i)
        text += static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
}

inline std::string Box(const std::string& type, const std::string& content) {
    return BigEndian(content.size() + 8, 4) + type + content;
}

} // namespace pocketreel::test
