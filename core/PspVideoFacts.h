#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pocketreel {

// What a PSP video says of itself, for the transfer window's rows.
struct PspVideoFacts {
    std::string Title;               // UTF-8; empty when the file carries none
    std::int64_t LengthSeconds = -1; // whole seconds; -1 when unknown
    int Width = 0;                   // the picture's coded size; 0 when unknown
    int Height = 0;

    bool operator==(const PspVideoFacts&) const = default;
};

// Reads the facts from the content of an MP4 file's movie box ("moov", without its own
// header): the length from "mvhd", the picture size from the first video track's sample
// description, and the title from Sony's "USMT" box (UTF-16, as the PSP reads it). What is
// missing or damaged stays unknown; nothing is read beyond the bytes given.
PspVideoFacts ReadPspVideoFacts(std::string_view movieBox);

// The tooltip of a row: the title, "Length: HH:MM:SS" and "Picture: W x H", one a line,
// each only when known.
std::string PspVideoFactsText(const PspVideoFacts& facts);

} // namespace pocketreel
