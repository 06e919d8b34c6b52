#include "PspTitle.h"

#include "Paths.h"

#include <cstdint>
#include <optional>

namespace pocketreel {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at the start of text, within the Basic
// Multilingual Plane and not a surrogate; none for anything else.
std::optional<std::size_t> BmpCharacterLength(std::string_view text) {
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t value = 0;
    if ((first & 0xE0) == 0xC0) {
        length = 2;
        value = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        value = first & 0x0F;
    } else {
        return std::nullopt; // a stray continuation byte, or four bytes: beyond U+FFFF
    }
    if (text.size() < length)
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte))
            return std::nullopt;
        value = (value << 6) | (byte & 0x3F);
    }
    const bool overlong = (length == 2 && value < 0x80) || (length == 3 && value < 0x800);
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (overlong || surrogate)
        return std::nullopt;
    return length;
}

// How many bytes the character that could not be taken spans: a four-byte character as a
// whole (one U+FFFD for it), a broken sequence one byte at a time.
std::size_t SkippedLength(std::string_view text) {
    const auto first = static_cast<unsigned char>(text[0]);
    if ((first & 0xF8) == 0xF0 && text.size() >= 4 && IsContinuation(text[1]) &&
        IsContinuation(text[2]) && IsContinuation(text[3]))
        return 4;
    return 1;
}

} // namespace

std::string PspTitle(std::string_view sourcePath) {
    const std::size_t slash = sourcePath.rfind(kPathSeparator);
    const std::string_view name =
        slash == std::string_view::npos ? sourcePath : sourcePath.substr(slash + 1);
    const std::string extension = FileExtension(name);
    std::string_view base = name;
    if (extension.size() < name.size())
        base.remove_suffix(extension.size());
    std::string title;
    for (std::size_t characters = 0; !base.empty() && characters < kMostTitleCharacters;
         ++characters) {
        if (const auto length = BmpCharacterLength(base)) {
            title.append(base.substr(0, *length));
            base.remove_prefix(*length);
        } else {
            title.append(kReplacementCharacter);
            base.remove_prefix(SkippedLength(base));
        }
    }
    return title;
}

} // namespace pocketreel
