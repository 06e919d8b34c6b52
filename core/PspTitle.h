#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pocketreel {

// The PSP's video menu lists each video by the title inside the file, so every video is
// titled after its source: "Holiday 2009" for /home/ann/Videos/Holiday 2009.avi.
inline constexpr std::size_t kMostTitleCharacters = 64;

// The source's file name without its extension, cut to kMostTitleCharacters whole
// characters. The PSP file carries the title in UTF-16 without surrogate pairs, so a byte
// that is no UTF-8 and a character beyond U+FFFF each become U+FFFD. A name that is all
// extension (".avi") keeps it, so the title is never empty.
std::string PspTitle(std::string_view sourcePath);

} // namespace pocketreel
