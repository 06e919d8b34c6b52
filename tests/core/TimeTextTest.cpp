#include "TimeText.h"
#include "Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace pocketreel {
namespace {

struct SecondsAndText {
    std::int64_t seconds;
    std::string text;
};

TEST(FrameToTime, WritesTwoDigitFieldsAndKeepsCountingHours) {
    const SecondsAndText cases[] = {{0, "00:00:00"},      {9, "00:00:09"},      {10, "00:00:10"},
                                    {59, "00:00:59"},     {60, "00:01:00"},     {3599, "00:59:59"},
                                    {3600, "01:00:00"},   {36000, "10:00:00"},  {86400, "24:00:00"},
                                    {359999, "99:59:59"}, {360000, "100:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(FrameToTime(seconds), text) << seconds;
}

TEST(TimeTextToSeconds, ReadsFixedFieldsWithoutRangeLimits) {
    const SecondsAndText cases[] = {
        {3723, "01:02:03"},    {4500, "00:75:00"}, {0, "00:00:00"},
        {359999, "99:59:59"},  {3723, "01-02-03"}, // separators are not examined
        {3723, "01:02:03.999"}};                   // characters after the eighth neither
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(TimeTextToSeconds(text), seconds) << text;
}

TEST(TimeTextToSeconds, RoundTripsTwoDigitHours) {
    for (std::int64_t seconds : {0, 11, 600, 3723, 86400, 359999})
        EXPECT_EQ(TimeTextToSeconds(FrameToTime(seconds)), seconds);
}

TEST(TimeTextToSeconds, MalformedFieldIsAConversionError) {
    // A one-digit hour shifts the fields; three hour digits cannot be read back.
    const std::string cases[] = {"1:02:03", "100:00:00", "", "00:00", "aa:00:00", "00:0x:00"};
    for (const auto& text : cases)
        EXPECT_THROW(TimeTextToSeconds(text), ConvertError) << text;
}

TEST(TimeTextToSeconds, ErrorNamesTheFieldAsAnInvalidInteger) {
    try {
        TimeTextToSeconds("1:02:03");
        FAIL() << "no error";
    } catch (const ConvertError& error) {
        EXPECT_STREQ(error.what(), "'1:' is not a valid integer value");
    }
}

} // namespace
} // namespace pocketreel
