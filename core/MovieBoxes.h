#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace pocketreel {

// Reading the boxes of an MP4 or QuickTime file's movie box, held in memory. Nothing is read
// beyond the bytes given.

// The unsigned big-endian number of count bytes at `at`; the caller checks the bounds.
std::uint64_t BigEndianNumber(std::string_view bytes, std::size_t at, std::size_t count);

// Hands each box of a run of boxes to visit with its type and content; stops at the first
// box that does not fit.
void ForEachBox(std::string_view boxes,
                const std::function<void(std::string_view type, std::string_view content)>& visit);

// The content of the first box of that type in a run of boxes.
std::optional<std::string_view> FindBox(std::string_view boxes, std::string_view wanted);

// Whether the movie asks players to transform its picture: the movie header or a track
// header carries a matrix other than the identity (a phone's turn, usually). A header too
// short to hold its matrix counts as one that may.
bool MovieTransformsPicture(std::string_view movieBox);

} // namespace pocketreel
