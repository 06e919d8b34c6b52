/*
 * Checks the encoding-settings record: quality presets, the summary line, output file names drawn
 * from a running number, integer parsing of stored text, and the repair of stored values outside
 * their ranges. A preset, a repair and the taking of an output path all change the record in
 * place, and the tests compare whole records with ==.
 */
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
    // Preset 4 sets only the two bitrates and the channel index. The resolution, frame rate and
    // volume set above stay as they were.
    ApplyQualityPreset(settings, 4);
    EXPECT_EQ(settings.VideoKbps, 800);
    EXPECT_EQ(settings.AudioKbps, 96);
    EXPECT_EQ(settings.ChannelsIndex, 1);
    EXPECT_EQ(settings.ResolutionIndex, 2);
    EXPECT_EQ(settings.FrameRateIndex, 1);
    EXPECT_EQ(settings.Volume, 150);

    const EncodingSettings before = settings;
    // Applying the custom profile leaves every field as it was.
    ApplyQualityPreset(settings, kCustomProfile);
    EXPECT_EQ(settings, before);
}

TEST(EncodingSettings, SummaryTextHasNoBlankBeforeTheSecondKbps) {
    EncodingSettings settings;
    settings.VideoKbps = 300;
    settings.AudioKbps = 32;
    settings.ChannelsIndex = 0;
    // Video keeps a blank before kbps and audio does not. Channel index 0 reads Mono and 1 reads
    // Stereo.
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
    // Each call builds its name from the current number and then raises the number by one. The
    // folder already ends in a separator and is joined as is.
    EXPECT_EQ(TakeNextOutputPath(settings), "/home/u/Corvane-soft/M4V7.MP4");
    EXPECT_EQ(TakeNextOutputPath(settings), "/home/u/Corvane-soft/M4V8.MP4");
    EXPECT_EQ(settings.NextFileNumber, 9);
    // A negative number is not refused here; it is written with its sign.
    EXPECT_EQ(PspVideoName(-5), "M4V-5.MP4");
}

TEST(EncodingSettings, TheAvcSizeNamesItsVideosMaqWithTheSameRunningNumber) {
    EXPECT_EQ(kResolutionItems[kAvcResolution], "480 X 272 (AVC)");
    EncodingSettings settings;
    settings.OutputFolder = "/home/u/Corvane-soft/";
    settings.NextFileNumber = 30000;
    settings.ResolutionIndex = kAvcResolution;
    // Only the AVC resolution switches the prefix to MAQ. All sizes draw on one counter, so 30000
    // goes to the MAQ name and 30001 to 30003 go to the M4V names that follow.
    EXPECT_EQ(TakeNextOutputPath(settings), "/home/u/Corvane-soft/MAQ30000.MP4");
    for (const std::int32_t index : {0, 1, 2}) {
        settings.ResolutionIndex = index;
        EXPECT_EQ(TakeNextOutputPath(settings),
                  "/home/u/Corvane-soft/M4V" + std::to_string(30000 + index + 1) + ".MP4");
    }
    EXPECT_EQ(settings.NextFileNumber, 30004);
    EXPECT_EQ(PspVideoName(7, PspVideoKind::Avc), "MAQ7.MP4");
    EXPECT_TRUE(VideoKindOf(kAvcResolution) == PspVideoKind::Avc);
    // Indices outside the table, 4 and -1, fall back to MPEG-4.
    for (const std::int32_t index : {0, 1, 2, 4, -1})
        EXPECT_TRUE(VideoKindOf(index) == PspVideoKind::Mpeg4) << index;
}

TEST(IntegerText, AcceptsSignedDecimalsOnly) {
    EXPECT_EQ(StrToInt("450"), 450);
    EXPECT_EQ(StrToInt("-5"), -5);
    EXPECT_EQ(StrToInt("+7"), 7);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    // The lowest value is written as -2147483647 - 1 because 2147483648 on its own does not fit an
    // int.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483647 - 1);
    // Each rejected text raises ConvertError, whose message quotes the text. Only an optional sign
    // and decimal digits pass, with nothing trailing and nothing past the 32-bit range.
    for (const char* bad : {"", "abc", "12a", "1.5", "2147483648", "-", "0x10", "7 "}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const ConvertError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(bad) + "' is not a valid integer value");
        }
    }
}

TEST(EncodingSettings, AValueOutsideItsRangeTakesItsFactoryValue) {
    struct Case {
        const char* name;
        std::int32_t EncodingSettings::*field;
        std::int32_t value;
        std::int32_t repaired;
    };
    // Each field is reached through a pointer to member, so one loop covers them all. The cases
    // pin the bounds: profile 6 stays and 7 is replaced, resolutions 2 and 3 stay while 4 is
    // replaced, and volume 0 stays while 201 is replaced.
    const Case cases[] = {
        {"profile 7", &EncodingSettings::ProfileIndex, 7, kFactoryProfile},
        {"custom profile kept", &EncodingSettings::ProfileIndex, 6, 6},
        {"resolution 99", &EncodingSettings::ResolutionIndex, 99, kFactoryResolution},
        {"resolution 2 kept", &EncodingSettings::ResolutionIndex, 2, 2},
        {"resolution 3 (AVC) kept", &EncodingSettings::ResolutionIndex, 3, 3},
        {"resolution 4", &EncodingSettings::ResolutionIndex, 4, kFactoryResolution},
        {"frame rate -1", &EncodingSettings::FrameRateIndex, -1, kFactoryFrameRate},
        {"frame rate 0 kept", &EncodingSettings::FrameRateIndex, 0, 0},
        {"channels 2", &EncodingSettings::ChannelsIndex, 2, kFactoryChannels},
        {"video 0", &EncodingSettings::VideoKbps, 0, kFactoryVideoKbps},
        {"video at its bounds", &EncodingSettings::VideoKbps, kMaxVideoKbps, kMaxVideoKbps},
        {"video above", &EncodingSettings::VideoKbps, kMaxVideoKbps + 1, kFactoryVideoKbps},
        {"audio -48", &EncodingSettings::AudioKbps, -48, kFactoryAudioKbps},
        {"audio above", &EncodingSettings::AudioKbps, kMaxAudioKbps + 1, kFactoryAudioKbps},
        {"silence kept", &EncodingSettings::Volume, 0, 0},
        {"volume 201", &EncodingSettings::Volume, 201, kFactoryVolume},
        {"number 99999 kept", &EncodingSettings::NextFileNumber, 99999, 99999},
        {"number 2147483647", &EncodingSettings::NextFileNumber, 2147483647, kFactoryFileNumber},
        {"number -5", &EncodingSettings::FileNumberBase, -5, kFactoryFileNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records start from the factory values, so the comparison sees only the one field
        // under test.
        EncodingSettings settings = FactorySettings();
        settings.*c.field = c.value;
        EncodingSettings expected = FactorySettings();
        expected.*c.field = c.repaired;
        RepairSettings(settings);
        EXPECT_EQ(settings, expected);
    }
    // The factory record matches the factory profile.
    EncodingSettings preset = FactorySettings();
    ApplyQualityPreset(preset, kFactoryProfile);
    EXPECT_EQ(preset, FactorySettings());
}
