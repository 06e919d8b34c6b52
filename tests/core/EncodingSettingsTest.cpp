#include "EncodingSettings.h"
#include "Errors.h"
#include "IntegerText.h"

#include <gtest/gtest.h>

using namespace pocketreel;

TEST(EncodingSettings, PresetsCopyExactlyBitratesAndChannels) {
    EncodingSettings settings;
    settings.ResolutionIndex = 2;
    settings.FrameRateIndex = 1;
    settings.Volume = 150;
    ApplyQualityPreset(settings, 4);
    EXPECT_EQ(settings.VideoKbps, 800);
    EXPECT_EQ(settings.AudioKbps, 96);
    EXPECT_EQ(settings.ChannelsIndex, 1);
    EXPECT_EQ(settings.ResolutionIndex, 2);
    EXPECT_EQ(settings.FrameRateIndex, 1);
    EXPECT_EQ(settings.Volume, 150);

    const EncodingSettings before = settings;
    ApplyQualityPreset(settings, kCustomProfile);
    EXPECT_EQ(settings, before);
}

TEST(EncodingSettings, SummaryTextHasNoBlankBeforeTheSecondKbps) {
    EncodingSettings settings;
    settings.VideoKbps = 300;
    settings.AudioKbps = 32;
    settings.ChannelsIndex = 0;
    EXPECT_EQ(ProfileSummaryText(settings), "Custom Quality: Video: 300 kbps, Audio: 32kbps, Mono");
    settings.VideoKbps = 450;
    settings.AudioKbps = 48;
    settings.ChannelsIndex = 1;
    EXPECT_EQ(ProfileSummaryText(settings),
              "Custom Quality: Video: 450 kbps, Audio: 48kbps, Stereo");
}

TEST(EncodingSettings, OutputNamesTakeTheRunningNumber) {
    EncodingSettings settings;
    settings.OutputFolder = "/home/u/Corvane-soft/";
    settings.NextFileNumber = 7;
    EXPECT_EQ(TakeNextOutputPath(settings), "/home/u/Corvane-soft/M4V7.MP4");
    EXPECT_EQ(TakeNextOutputPath(settings), "/home/u/Corvane-soft/M4V8.MP4");
    EXPECT_EQ(settings.NextFileNumber, 9);
    EXPECT_EQ(PspVideoName(-5), "M4V-5.MP4");
}

TEST(IntegerText, AcceptsSignedDecimalsOnly) {
    EXPECT_EQ(StrToInt("450"), 450);
    EXPECT_EQ(StrToInt("-5"), -5);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"", "abc", "12a", "1.5", "2147483648", "-", "0x10", "7 "}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConvertError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}
