#include "NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pocketreel {
namespace {

struct OrderedPair {
    const char* first;
    const char* second;
};

// Each pair in the order a person expects; the test checks both directions.
constexpr OrderedPair kOrderedPairs[] = {
    {"M4V2.MP4", "M4V10.MP4"},
    {"M4V9.MP4", "M4V10.MP4"},
    {"M4V10.MP4", "M4V11.MP4"},
    {"M4V99.MP4", "M4V100.MP4"},
    {"M4V1.MP4", "M4V1.THM"},
    {"M4V9.MP4", "M4V010.MP4"}, // the value first, leading zeros only break ties
    {"M4V02.MP4", "M4V2.MP4"},  // equal values: the bytes decide
    {"M4V2.MP4", "m4v2.mp4"},   // equal but for case: upper case first
    {"clip.mp4", "M4V1.MP4"},   // letters without regard to case
    {"M4V1.MP4", "M4VA.MP4"},   // a number sorts before letters, as its digits do
    {"a", "a1"},                // a prefix first
    {"v2-x.mp4", "v10.mp4"},    // the first differing run decides
    {"x18446744073709551615y", "x18446744073709551616y"}, // past 64 bits
    {"x99999999999999999999999", "x100000000000000000000000"},
    {"", "0"},
};

TEST(NaturalOrder, DigitRunsCompareByValueAndLettersWithoutCase) {
    for (const auto& [first, second] : kOrderedPairs) {
        EXPECT_TRUE(NaturalLess(first, second)) << first << " < " << second;
        EXPECT_FALSE(NaturalLess(second, first)) << second << " !< " << first;
    }
}

const std::vector<std::string> kSortedNames{"clip.mp4",  "M4V1.MP4",   "M4V02.MP4", "M4V2.MP4",
                                            "m4v2.mp4",  "M4V3.MP4",   "M4V10.MP4", "M4V11.MP4",
                                            "M4V20.MP4", "M4V100.MP4", "movie.Mp4", "movie1.mp4"};

// A sort needs a strict total order on distinct names: never a < a, exactly one of a < b and
// b < a, and a < b < c gives a < c.
TEST(NaturalOrder, IsAStrictTotalOrder) {
    for (const std::string& a : kSortedNames) {
        EXPECT_FALSE(NaturalLess(a, a)) << a;
        for (const std::string& b : kSortedNames) {
            if (a != b) {
                EXPECT_NE(NaturalLess(a, b), NaturalLess(b, a)) << a << " / " << b;
            }
            for (const std::string& c : kSortedNames) {
                if (NaturalLess(a, b) && NaturalLess(b, c)) {
                    EXPECT_TRUE(NaturalLess(a, c)) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

TEST(NaturalOrder, SortsTheSameWhateverTheStartingOrder) {
    const auto sortedNaturally = [](std::vector<std::string> names) {
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
        return names;
    };
    std::vector<std::string> names = kSortedNames;
    std::reverse(names.begin(), names.end());
    for (std::size_t turn = 0; turn < names.size(); ++turn) {
        EXPECT_EQ(sortedNaturally(names), kSortedNames);
        std::rotate(names.begin(), names.begin() + 1, names.end());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(sortedNaturally(names), kSortedNames);
}

} // namespace
} // namespace pocketreel
