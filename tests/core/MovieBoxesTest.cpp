/*
 * Builds the header boxes of an MP4 movie byte by byte and checks MovieTransformsPicture, which
 * tells whether the picture is shown transformed. A movie header or track header whose matrix
 * differs from the identity counts as a transform. So does a track whose header is missing or too
 * short to read.
 */
#include "MovieBoxes.h"

#include "BoxBytes.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace pocketreel {
namespace {

using test::BigEndian;
using test::Box;

using Matrix = std::array<std::uint32_t, 9>;
constexpr Matrix kIdentity = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
// What a phone writes for a picture to be turned a quarter clockwise.
constexpr Matrix kQuarterTurn = {0, 0x10000, 0, 0xFFFF0000, 0, 0, 0, 0, 0x40000000};

std::string Stored(const Matrix& matrix) {
    std::string bytes;
    for (const std::uint32_t value : matrix)
        bytes += BigEndian(value, 4);
    return bytes;
}

// Headers laid out as their version has them: times and duration of 32 or 64 bits.
std::string MovieHeader(int version, const Matrix& matrix) {
    const int time = version == 1 ? 8 : 4;
    // The fields run: version and flags, two times, a timescale of 600, a duration, rate 1.0,
    // volume 1.0 in 8.8, ten reserved bytes, the matrix, and then 28 bytes that close the header.
    return Box("mvhd", BigEndian(static_cast<std::uint64_t>(version) << 24, 4) +
                           std::string(2 * time, '\0') + BigEndian(600, 4) +
                           std::string(time, '\0') + BigEndian(0x10000, 4) + BigEndian(0x100, 2) +
                           std::string(10, '\0') + Stored(matrix) + std::string(28, '\0'));
}

std::string Track(int version, const Matrix& matrix) {
    const int time = version == 1 ? 8 : 4;
    // The header has flags 3 and track ID 1. After the times and reserved fields come the matrix
    // and a width and height of 640 and 360 in 16.16.
    const std::string header =
        Box("tkhd", BigEndian((static_cast<std::uint64_t>(version) << 24) | 3, 4) +
                        std::string(2 * time, '\0') + BigEndian(1, 4) + std::string(4, '\0') +
                        std::string(time, '\0') + std::string(16, '\0') + Stored(matrix) +
                        BigEndian(640u << 16, 4) + BigEndian(360u << 16, 4));
    return Box("trak", header + Box("mdia", ""));
}

TEST(MovieBoxes, AMovieTransformsItsPictureWhenAnyHeaderCarriesAMatrixOtherThanTheIdentity) {
    struct Case {
        const char* name;
        std::string movie;
        bool transforms;
    };
    const Case cases[] = {
        {"plain, version 0", MovieHeader(0, kIdentity) + Track(0, kIdentity), false},
        {"plain, version 1", MovieHeader(1, kIdentity) + Track(1, kIdentity), false},
        {"no tracks", MovieHeader(0, kIdentity), false},
        {"a phone's turn", MovieHeader(0, kIdentity) + Track(0, kQuarterTurn), true},
        {"a turn in a version 1 track",
         MovieHeader(0, kIdentity) + Track(1, kIdentity) + Track(1, kQuarterTurn), true},
        {"a turn of the whole movie", MovieHeader(1, kQuarterTurn) + Track(0, kIdentity), true},
        {"a track without its header", MovieHeader(0, kIdentity) + Box("trak", Box("mdia", "")),
         true},
        {"a header cut short",
         MovieHeader(0, kIdentity) + Box("trak", Box("tkhd", std::string(40, '\0'))), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MovieTransformsPicture(c.movie), c.transforms);
    }
}

} // namespace
} // namespace pocketreel
