/*
 * Checks FormatFileSize and FreeSpaceText. A byte count is shown in KB, MB or GB by steps of 1024,
 * with two rounded decimals and the decimal separator the caller passes.
 */
#include "FileSizeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pocketreel {
namespace {

struct SizeCase {
    std::int64_t bytes;
    const char* text;
};

TEST(FileSizeText, WritesTheLargestUnitBelowTheSizeWithTwoRoundedDecimals) {
    // A size just under the next unit stays in the smaller unit and can round up to 1024.00, as
    // 1048575 bytes does.
    const SizeCase cases[] = {
        {0, "0.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {15000000, "14.31 MB"},
        {1073741823, "1024.00 MB"},
        {1073741824, "1.00 GB"},
        {2147483648LL, "2.00 GB"},       // beyond 32 bits
        {5000000000LL, "4.66 GB"},       // far beyond
        {1099511627776LL, "1024.00 GB"}, // no larger unit
        {1029, "1.00 KB"},               // 1.0048... rounds down
        {1034, "1.01 KB"},               // 1.0097... rounds up
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(FormatFileSize(c.bytes), c.text) << c.bytes;
}

TEST(FileSizeText, UsesTheDecimalSeparatorHandedIn) {
    EXPECT_EQ(FormatFileSize(1536, ","), "1,50 KB");
    EXPECT_EQ(FormatFileSize(15000000, ","), "14,31 MB");
}

TEST(FileSizeText, FreeSpaceSaysTheRoomLeftOfTheWhole) {
    EXPECT_EQ(FreeSpaceText(1288490189, 1997159219), "1.20 GB free of 1.86 GB");
    // 8 << 40 bytes shows as 8192.00 GB because GB is the largest unit.
    EXPECT_EQ(FreeSpaceText(0, 8ULL << 40, ","), "0,00 KB free of 8192,00 GB");
}

} // namespace
} // namespace pocketreel
