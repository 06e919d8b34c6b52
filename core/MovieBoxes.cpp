#include "MovieBoxes.h"

#include <array>

namespace pocketreel {

namespace {

// The identity as the file stores it: 16.16 fixed point, and 2.30 for the last column.
constexpr std::array<std::uint32_t, 9> kIdentity = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};

// Where the matrix starts in a movie header ("mvhd") or track header ("tkhd") of each
// version: version 1 has 64-bit times and duration.
constexpr std::size_t kMovieMatrixAt[2] = {36, 48};
constexpr std::size_t kTrackMatrixAt[2] = {40, 52};

bool HoldsIdentity(std::string_view header, const std::size_t (&matrixAt)[2]) {
    if (header.empty() || static_cast<unsigned char>(header[0]) > 1)
        return false;
    const std::size_t at = matrixAt[static_cast<unsigned char>(header[0])];
    if (header.size() < at + 36)
        return false;
    for (std::size_t i = 0; i < kIdentity.size(); ++i) {
        if (BigEndianNumber(header, at + 4 * i, 4) != kIdentity[i])
            return false;
    }
    return true;
}

} // namespace

std::uint64_t BigEndianNumber(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

void ForEachBox(std::string_view boxes,
                const std::function<void(std::string_view type, std::string_view content)>& visit) {
    while (boxes.size() >= 8) {
        std::uint64_t size = BigEndianNumber(boxes, 0, 4);
        const std::string_view type = boxes.substr(4, 4);
        std::size_t header = 8;
        if (size == 1) {
            if (boxes.size() < 16)
                return;
            size = BigEndianNumber(boxes, 8, 8);
            header = 16;
        } else if (size == 0) {
            size = boxes.size(); // to the end
        }
        if (size < header || size > boxes.size())
            return;
        visit(type, boxes.substr(header, static_cast<std::size_t>(size) - header));
        boxes.remove_prefix(static_cast<std::size_t>(size));
    }
}

std::optional<std::string_view> FindBox(std::string_view boxes, std::string_view wanted) {
    std::optional<std::string_view> found;
    ForEachBox(boxes, [&](std::string_view type, std::string_view content) {
        if (!found && type == wanted)
            found = content;
    });
    return found;
}

bool MovieTransformsPicture(std::string_view movieBox) {
    bool transforms = false;
    ForEachBox(movieBox, [&](std::string_view type, std::string_view content) {
        if (type == "mvhd") {
            transforms = transforms || !HoldsIdentity(content, kMovieMatrixAt);
        } else if (type == "trak") {
            const auto header = FindBox(content, "tkhd");
            transforms = transforms || !header || !HoldsIdentity(*header, kTrackMatrixAt);
        }
    });
    return transforms;
}

} // namespace pocketreel
