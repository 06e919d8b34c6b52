#include "ReadableText.h"

namespace pocketreel {

namespace {

// The length of the valid UTF-8 sequence at the start of text, 0 when there is none
// (overlong forms, surrogates and code points above U+10FFFF are no valid sequences).
std::size_t ValidSequence(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

std::string ReadableText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t length = ValidSequence(bytes);
        if (length > 0) {
            text.append(bytes.substr(0, length));
        } else {
            // Latin-1 is the code point of the byte itself: two bytes of UTF-8.
            const auto latin = static_cast<unsigned char>(bytes[0]);
            text.push_back(static_cast<char>(0xC0 | (latin >> 6)));
            text.push_back(static_cast<char>(0x80 | (latin & 0x3F)));
            length = 1;
        }
        bytes.remove_prefix(length);
    }
    return text;
}

} // namespace pocketreel
