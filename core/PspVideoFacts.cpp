#include "PspVideoFacts.h"

#include "MovieBoxes.h"
#include "TimeText.h"

#include <array>
#include <optional>

namespace pocketreel {

namespace {

// Sony's user type of the "uuid" box that holds a PSP video's title: "USMT" and 12 bytes.
constexpr std::string_view kUsmtUserType{"USMT\x21\xD2\x4F\xCE\xBB\x88\x69\x5C\xFA\xC9\xC7\x40",
                                         16};
constexpr std::uint32_t kTitleEntry = 1;

std::int64_t LengthSeconds(std::string_view movieHeader) {
    if (movieHeader.empty())
        return -1;
    const bool wide = movieHeader[0] == 1; // version 1: 64-bit times
    const std::size_t scaleAt = wide ? 20 : 12;
    const std::size_t durationSize = wide ? 8 : 4;
    if (movieHeader.size() < scaleAt + 4 + durationSize)
        return -1;
    const std::uint64_t timeScale = BigEndianNumber(movieHeader, scaleAt, 4);
    const std::uint64_t duration = BigEndianNumber(movieHeader, scaleAt + 4, durationSize);
    const bool unknown = wide ? duration == ~std::uint64_t{0} : duration == 0xFFFFFFFFu;
    if (timeScale == 0 || unknown)
        return -1;
    return static_cast<std::int64_t>(duration / timeScale);
}

// The coded size in a video track's first sample description.
std::optional<std::array<int, 2>> PictureSize(std::string_view track) {
    const auto media = FindBox(track, "mdia");
    if (!media)
        return std::nullopt;
    const auto handler = FindBox(*media, "hdlr");
    if (!handler || handler->size() < 12 || handler->substr(8, 4) != "vide")
        return std::nullopt;
    std::optional<std::string_view> table;
    if (const auto info = FindBox(*media, "minf"))
        table = FindBox(*info, "stbl");
    const auto descriptions = table ? FindBox(*table, "stsd") : std::nullopt;
    if (!descriptions || descriptions->size() < 8)
        return std::nullopt;
    std::optional<std::array<int, 2>> size;
    ForEachBox(descriptions->substr(8), [&](std::string_view, std::string_view entry) {
        if (!size && entry.size() >= 28)
            size = std::array<int, 2>{static_cast<int>(BigEndianNumber(entry, 24, 2)),
                                      static_cast<int>(BigEndianNumber(entry, 26, 2))};
    });
    return size;
}

void AppendUtf8(std::string& text, std::uint32_t value) {
    if (value < 0x80) {
        text += static_cast<char>(value);
    } else if (value < 0x800) {
        text += static_cast<char>(0xC0 | (value >> 6));
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else if (value < 0x10000) {
        text += static_cast<char>(0xE0 | (value >> 12));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (value >> 18));
        text += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (value & 0x3F));
    }
}

// UTF-16 big-endian up to its terminating zero; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes) {
    std::string text;
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
        std::uint32_t unit = static_cast<std::uint32_t>(BigEndianNumber(bytes, at, 2));
        if (unit == 0)
            break;
        if (unit >= 0xD800 && unit <= 0xDBFF && at + 3 < bytes.size()) {
            const auto low = static_cast<std::uint32_t>(BigEndianNumber(bytes, at + 2, 2));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        AppendUtf8(text, unit >= 0xD800 && unit <= 0xDFFF ? 0xFFFD : unit);
    }
    return text;
}

// The title entry of the "MTDT" box: a count, then entries of a 16-bit size (with its
// 10 bytes of head), a 32-bit type, a language, a 16-bit mark and the text.
std::string TitleOf(std::string_view metadata) {
    if (metadata.size() < 2)
        return {};
    const std::uint64_t count = BigEndianNumber(metadata, 0, 2);
    metadata.remove_prefix(2);
    for (std::uint64_t entry = 0; entry < count && metadata.size() >= 10; ++entry) {
        const std::size_t size = static_cast<std::size_t>(BigEndianNumber(metadata, 0, 2));
        if (size < 10 || size > metadata.size())
            break;
        if (BigEndianNumber(metadata, 2, 4) == kTitleEntry)
            return Utf16ToUtf8(metadata.substr(10, size - 10));
        metadata.remove_prefix(size);
    }
    return {};
}

} // namespace

PspVideoFacts ReadPspVideoFacts(std::string_view movieBox) {
    PspVideoFacts facts;
    ForEachBox(movieBox, [&](std::string_view type, std::string_view content) {
        if (type == "mvhd") {
            facts.LengthSeconds = LengthSeconds(content);
        } else if (type == "trak" && facts.Width == 0) {
            if (const auto size = PictureSize(content)) {
                facts.Width = (*size)[0];
                facts.Height = (*size)[1];
            }
        } else if (type == "uuid" && content.starts_with(kUsmtUserType)) {
            if (const auto metadata = FindBox(content.substr(kUsmtUserType.size()), "MTDT"))
                facts.Title = TitleOf(*metadata);
        }
    });
    return facts;
}

std::string PspVideoFactsText(const PspVideoFacts& facts) {
    std::string text = facts.Title;
    const auto line = [&text](const std::string& more) {
        text += (text.empty() ? "" : "\n") + more;
    };
    if (facts.LengthSeconds >= 0)
        line("Length: " + FrameToTime(facts.LengthSeconds));
    if (facts.Width > 0 && facts.Height > 0)
        line("Picture: " + std::to_string(facts.Width) + " x " + std::to_string(facts.Height));
    return text;
}

} // namespace pocketreel
