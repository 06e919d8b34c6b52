#include "SourceLength.h"
#include "MediaGraph.h"
#include "ReadableText.h"
#include "TimeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace pocketreel {
namespace {

struct LengthCase {
    std::optional<std::int64_t> units;
    std::optional<std::int64_t> endSeconds;
    std::string why; // when there is no end time
};

// Every end a row takes reads back from its time text as the same seconds; every other length
// is refused with a reason a person reads, never a parser's.
TEST(EndSecondsForLength, TakesWhatReadsBackAndSaysWhyNotOtherwise) {
    constexpr std::int64_t second = kUnitsPerSecond;
    const LengthCase cases[] = {
        {0, 0, ""},
        {205 * second + second * 9 / 10, 205, ""}, // fractions dropped
        {359999 * second + second - 1, 359999, ""},
        {360000 * second, std::nullopt, "its length, 100:00:00, is longer than 99:59:59"},
        {3600004 * second, std::nullopt, "its length, 1000:00:04, is longer than 99:59:59"},
        {-second, std::nullopt, "its length is negative"},
        {std::nullopt, std::nullopt, "its length is unknown"}};
    for (const LengthCase& length : cases) {
        const std::optional<std::int64_t> endSeconds = EndSecondsForLength(length.units);
        EXPECT_EQ(endSeconds, length.endSeconds) << length.why;
        if (endSeconds)
            EXPECT_EQ(TimeTextToSeconds(FrameToTime(*endSeconds)), *endSeconds);
        else
            EXPECT_EQ(WhyLengthIsNoTime(length.units), length.why);
    }
}

TEST(ReadableText, KeepsUtf8AndReadsOtherBytesAsLatin1) {
    const std::pair<std::string, std::string> cases[] = {
        {"clip.avi", "clip.avi"},
        {"M\xc3\xbcller.AVI", "M\xc3\xbcller.AVI"},    // UTF-8 stays
        {"M\xfcller.AVI", "M\xc3\xbcller.AVI"},        // Latin-1 ü
        {"\xe9t\xe9.mov", "\xc3\xa9t\xc3\xa9.mov"},    // Latin-1 é twice
        {"a\xe2\x82\xac", "a\xe2\x82\xac"},            // a whole three-byte sequence
        {"a\xe2\x82", "a\xc3\xa2\xc2\x82"},            // a cut one, byte by byte
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},              // an overlong "/" is no UTF-8
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"}}; // nor a surrogate
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ReadableText(bytes), text);
}

} // namespace
} // namespace pocketreel
