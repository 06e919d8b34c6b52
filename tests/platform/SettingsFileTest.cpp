/*
 * Tests loading and saving the encoding settings in an INI file with a [Settings] section, using
 * real files in temporary folders. LoadSettings fills every field, gives absent or damaged keys
 * their factory values and returns a list of parse problems. SaveSettings, SaveFileNumber and
 * SaveOutputFolder rewrite only their own keys and keep other sections, other keys, the file's
 * line ends and a leading byte order mark. An entry that is not a readable regular file under the
 * size limit is refused by the load and by WhyConfigIniIsRefused, and the saves leave it as it is.
 * SettleOutputFolder returns the stored folder when it exists and the fallback otherwise.
 */
#include "SettingsFile.h"
#include "Errors.h"
#include "FileText.h"
#include "Folders.h"
#include "SettingsText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace pocketreel;
using pocketreel::test::TempDir;
using pocketreel::test::WriteFile;

namespace {

EncodingSettings Loaded(const std::string& iniPath) {
    EncodingSettings settings;
    // VideoKbps is set to 999 first, so a load that left that field unwritten would show; the
    // helper also expects an empty problem list.
    settings.VideoKbps = 999; // every field is overwritten, whatever it held
    EXPECT_TRUE(LoadSettings(settings, iniPath).empty());
    return settings;
}

} // namespace

TEST(SettingsFile, RoundTripKeepsEveryField) {
    TempDir dir;
    const std::string ini = dir.File("Config.ini");
    // Two passes swap Framerate and Channels between 1 and 0, so each field is seen surviving both
    // values; the text checked after the loop is the second pass's.
    for (const auto& [rate, channels] : {std::pair{1, 0}, std::pair{0, 1}}) {
        EncodingSettings saved;
        saved.ProfileIndex = 6;
        saved.ResolutionIndex = 2;
        saved.FrameRateIndex = rate;
        saved.ChannelsIndex = channels;
        saved.VideoKbps = 300;
        saved.AudioKbps = 32;
        saved.Volume = 200;
        saved.NextFileNumber = 12;
        SaveSettings(saved, ini);
        EncodingSettings loaded = Loaded(ini);
        // A load sets FileNumberBase to the stored PspNumber, so the saved value is aligned the
        // same way before comparing.
        saved.FileNumberBase = saved.NextFileNumber;
        EXPECT_EQ(loaded, saved);
    }
    // A file that the save creates gets CRLF line ends and the keys in this order.
    EXPECT_EQ(ReadWholeFile(ini),
              "[Settings]\r\nProfiles=6\r\nResolution=2\r\nFramerate=0\r\nChannels=1\r\n"
              "VideoQuality=300\r\nAudioQuality=32\r\nVolume=200\r\nPspNumber=12\r\n");
}

TEST(SettingsFile, WithoutAFileEveryValueReadsAsZero) {
    TempDir dir;
    // A missing file gives EncodingSettings{}, every value zero rather than the factory values,
    // and reports no problem; the 999 set by Loaded is overwritten as well.
    EXPECT_EQ(Loaded(dir.File("none.ini")), EncodingSettings{});
}

TEST(SettingsFile, AFileWithoutTheValuesGivesTheFactoryValues) {
    // Text without any [Settings] keys, whether empty, binary, a different section or an empty
    // section, gives the factory values, unlike a missing file.
    const char* const texts[] = {
        "",
        "\x01\x02 this is no INI file at all \xff\n[[[\n=\n",
        "[Window]\nVolume=5\nPspNumber=7\n",
        "[Settings]\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        TempDir dir;
        WriteFile(dir.File("Config.ini"), text);
        EXPECT_EQ(Loaded(dir.File("Config.ini")), FactorySettings());
    }
    // A missing key takes its own factory value; the keys that are there count.
    TempDir dir;
    // Section and key names match regardless of case, so [SETTINGS] and volume are both read.
    WriteFile(dir.File("Config.ini"), "[SETTINGS]\nvolume=80\nPspNumber=500\n");
    EncodingSettings expected = FactorySettings();
    expected.Volume = 80;
    // PspNumber sets both the next file number and its base.
    expected.FileNumberBase = expected.NextFileNumber = 500;
    EXPECT_EQ(Loaded(dir.File("Config.ini")), expected);
}

TEST(SettingsFile, ADamagedValueTakesItsFactoryValueAndTheNextSaveWritesIt) {
    TempDir dir;
    const std::string ini = dir.File("Config.ini");
    // Out-of-range values fall back to their factory values without a problem being reported:
    // Resolution=99, Framerate=-1, Volume=-5 and PspNumber=2147483647. Only values that are not
    // integers or overflow 32 bits are reported, one problem each, in file order.
    WriteFile(ini, "[Settings]\nProfiles=3\nResolution=99\nFramerate=-1\nChannels=0\n"
                   "VideoQuality=12abc\nAudioQuality=2147483648\nVolume=-5\n"
                   "PspNumber=2147483647\n");
    EncodingSettings settings;
    const auto problems = LoadSettings(settings, ini);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_STREQ(problems[0].what(), "'12abc' is not a valid integer value");
    EXPECT_STREQ(problems[1].what(), "'2147483648' is not a valid integer value");
    EncodingSettings expected = FactorySettings();
    expected.ProfileIndex = 3;
    expected.ChannelsIndex = 0;
    EXPECT_EQ(settings, expected);

    // The save writes the values as loaded, so each damaged key now holds its factory value, and
    // the file's own LF line ends are kept.
    SaveSettings(settings, ini);
    EXPECT_EQ(ReadWholeFile(ini),
              "[Settings]\nProfiles=3\nResolution=0\nFramerate=1\nChannels=0\n"
              "VideoQuality=450\nAudioQuality=48\nVolume=100\nPspNumber=30000\n");
}

TEST(SettingsFile, OtherSectionsAndKeysSurviveASave) {
    TempDir dir;
    const std::string ini = dir.File("Config.ini");
    // Only the keys the save owns change: [Window], Output and Extra keep their place and text,
    // and Volume is rewritten where it stood.
    WriteFile(ini, "[Window]\nLeft=10\n[Settings]\nOutput=/data/\nVolume=5\nExtra=keep\n");
    EncodingSettings settings;
    settings.Volume = 100;
    SaveSettings(settings, ini);
    const std::string text = *ReadWholeFile(ini);
    EXPECT_NE(text.find("[Window]\nLeft=10\n"), std::string::npos);
    EXPECT_NE(text.find("Output=/data/\nVolume=100\nExtra=keep\n"), std::string::npos);
}

TEST(SettingsFile, UnwritableFileThrowsWithItsPath) {
    TempDir dir;
    // The folder "gone" does not exist, so the write fails, and the WriteError names the full
    // path.
    const std::string ini = dir.File("gone/Config.ini");
    try {
        SaveSettings(EncodingSettings{}, ini);
        ADD_FAILURE() << "no error for " << ini;
    } catch (const WriteError& error) {
        EXPECT_EQ(error.what(), "Unable to write to " + ini);
    }
}

// Whatever stands at Config.ini's place, the start neither hangs nor fills its memory nor
// reads zeros: anything but a readable regular file of a sane size is refused before it is
// opened, with one message naming it, the factory values are used, and no save replaces it.
TEST(SettingsFile, WhatIsNoReadableRegularFileIsRefusedAndKept) {
    struct Case {
        const char* name;
        // make creates the entry at the settings path; why is the phrase the refusal message must
        // contain.
        std::function<void(const std::string& ini, const TempDir& dir)> make;
        const char* why;
    };
    const Case cases[] = {
        {"named pipe", [](const std::string& ini, const TempDir&) { ::mkfifo(ini.c_str(), 0644); },
         "is a named pipe"},
        {"link to /dev/zero",
         [](const std::string& ini, const TempDir&) { ::symlink("/dev/zero", ini.c_str()); },
         "is a device"},
        {"dangling link",
         [](const std::string& ini, const TempDir& dir) {
             ::symlink(dir.File("gone.ini").c_str(), ini.c_str());
         },
         "is a link to something that does not exist"},
        {"folder", [](const std::string& ini, const TempDir&) { ::mkdir(ini.c_str(), 0755); },
         "is a folder"},
        // A regular file whose read fails (root reads past any mode bits): the test's own
        // memory file, whose first page is never mapped.
        {"unreadable",
         [](const std::string& ini, const TempDir&) { ::symlink("/proc/self/mem", ini.c_str()); },
         "cannot be read (Input/output error)"},
        {"larger than 1 MB",
         [](const std::string& ini, const TempDir&) {
             // kLargestSettingsFile semicolons after a valid section push the file past the limit.
             // The result must still be the factory values, so Volume=7 is not read.
             WriteFile(ini, "[Settings]\nVolume=7\n" + std::string(kLargestSettingsFile, ';'));
         },
         "is larger than 1 MB"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TempDir dir;
        const std::string ini = dir.File("Config.ini");
        test.make(ini, dir);
        struct stat before {};
        // lstat looks at the entry itself, not at what a link leads to, so the later comparison
        // shows that a link is still a link and a pipe still a pipe.
        ASSERT_EQ(::lstat(ini.c_str(), &before), 0);

        EncodingSettings settings;
        // A refusal is not a parse problem: the problem list stays empty.
        EXPECT_TRUE(LoadSettings(settings, ini).empty());
        EXPECT_EQ(settings, FactorySettings());
        EXPECT_EQ(WhyConfigIniIsRefused(ini),
                  "The settings file " + ini + " " + test.why +
                      ". PocketReel starts with its factory settings and leaves that file as it "
                      "is; settings changed now are not saved.");
        // A refused file gives the fallback folder.
        EXPECT_EQ(SettleOutputFolder(ini, dir.File("Corvane-soft/")), dir.File("Corvane-soft/"));

        settings.Volume = 5;
        settings.OutputFolder = dir.File("Corvane-soft/");
        SaveSettings(settings, ini);
        // All three saves are tried; the inode, mode and size staying the same show that none of
        // them replaced or wrote the entry.
        SaveFileNumber(settings, ini);
        SaveOutputFolder(settings, ini);
        struct stat after {};
        ASSERT_EQ(::lstat(ini.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
    // Without root the mode bits themselves refuse.
    if (::geteuid() != 0) {
        TempDir dir;
        const std::string ini = dir.File("Config.ini");
        WriteFile(ini, "[Settings]\nVolume=7\n");
        ::chmod(ini.c_str(), 0);
        EncodingSettings settings;
        LoadSettings(settings, ini);
        EXPECT_EQ(settings, FactorySettings());
        // The message for a mode-0 file is not pinned down, only that there is one.
        EXPECT_NE(WhyConfigIniIsRefused(ini), std::nullopt);
    }
}

TEST(SettingsFile, AByteOrderMarkBeforeTheFirstSectionIsSkippedAndKept) {
    TempDir dir;
    const std::string ini = dir.File("Config.ini");
    // EF BB BF is the UTF-8 byte order mark, here in front of a CRLF file.
    WriteFile(ini, "\xEF\xBB\xBF[Settings]\r\nVolume=7\r\nPspNumber=12\r\n");
    EncodingSettings settings = Loaded(ini);
    EXPECT_EQ(settings.Volume, 7);
    EXPECT_EQ(settings.NextFileNumber, 12);
    EXPECT_EQ(WhyConfigIniIsRefused(ini), std::nullopt);
    settings.Volume = 150;
    SaveSettings(settings, ini);
    const std::string text = *ReadWholeFile(ini);
    // The mark stays in front and the save writes no second [Settings] header; searching from
    // offset 4 skips the original header, which starts at offset 3.
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF[Settings]\r\nVolume=150\r\n")) << text;
    EXPECT_EQ(text.find("[Settings]", 4), std::string::npos);
}

// A link to a regular file is the user's way of keeping the file elsewhere: it stays a link.
TEST(SettingsFile, ASaveThroughALinkWritesTheFileItLeadsTo) {
    TempDir dir;
    const std::string ini = dir.File("Config.ini");
    WriteFile(dir.File("kept.ini"), "[Settings]\nVolume=7\n");
    ASSERT_EQ(::symlink(dir.File("kept.ini").c_str(), ini.c_str()), 0);
    EncodingSettings settings = Loaded(ini);
    EXPECT_EQ(settings.Volume, 7);
    settings.Volume = 80;
    SaveSettings(settings, ini);
    struct stat entry {};
    ASSERT_EQ(::lstat(ini.c_str(), &entry), 0);
    // The entry is still a symbolic link, and the new value went into the file it leads to.
    EXPECT_TRUE(S_ISLNK(entry.st_mode));
    EXPECT_EQ(Loaded(dir.File("kept.ini")).Volume, 80);
}

TEST(SettingsFile, OutputFolderRule) {
    TempDir dir;
    const std::string ini = dir.File("Config.ini");
    const std::string fallback = dir.File("home/Corvane-soft/");
    ::mkdir(dir.File("home").c_str(), 0755);
    ::mkdir(dir.File("Videos").c_str(), 0755);

    WriteFile(ini, "[Settings]\nOutput=" + dir.File("Videos") + "\n");
    // An existing folder is returned with a trailing slash added when it has none; the next case
    // shows one already present is not doubled.
    EXPECT_EQ(SettleOutputFolder(ini, fallback), dir.File("Videos/"));

    WriteFile(ini, "[Settings]\nOutput=" + dir.File("Videos/") + "\n");
    EXPECT_EQ(SettleOutputFolder(ini, fallback), dir.File("Videos/"));

    WriteFile(ini, "[Settings]\nOutput=" + dir.File("nowhere") + "\n");
    EXPECT_EQ(SettleOutputFolder(ini, fallback), fallback);
    // A stored folder that does not exist gives the fallback, and the fallback is created.
    EXPECT_TRUE(FolderExists(fallback));

    // A missing key reads as "0", a relative folder that does not exist here.
    WriteFile(ini, "[Settings]\nVolume=1\n");
    EXPECT_EQ(SettleOutputFolder(ini, fallback), fallback);

    EncodingSettings settings;
    settings.OutputFolder = dir.File("Videos/");
    SaveOutputFolder(settings, ini);
    // SaveOutputFolder writes Output, and the next settle reads it back as an existing folder.
    EXPECT_EQ(SettleOutputFolder(ini, fallback), dir.File("Videos/"));
}

// An older version wrote a folder whose name holds a line break as it was: the next start fell
// back to the default folder. Now the write is refused and the stored folder stays.
TEST(SettingsFile, AnOutputFolderWithALineBreakIsRefusedAndTheFileKept) {
    TempDir dir;
    const std::string ini = dir.File("Config.ini");
    const std::string fallback = dir.File("Corvane-soft/");
    // The folder's name holds a line break.
    const std::string broken = dir.File("new\nline");
    ASSERT_EQ(::mkdir(broken.c_str(), 0755), 0);
    ::mkdir(dir.File("Videos").c_str(), 0755);
    EncodingSettings settings;
    settings.OutputFolder = dir.File("Videos/");
    SaveOutputFolder(settings, ini);
    const std::string before = *ReadWholeFile(ini);

    settings.OutputFolder = broken + "/";
    // SaveOutputFolder throws WriteError rather than write a value holding a line break, and the
    // file stays byte for byte as it was.
    try {
        SaveOutputFolder(settings, ini);
        ADD_FAILURE() << "a line break was written";
    } catch (const WriteError& error) {
        EXPECT_EQ(error.what(), "Unable to write to " + ini);
    }
    EXPECT_EQ(ReadWholeFile(ini), before);
    EXPECT_EQ(SettleOutputFolder(ini, fallback), dir.File("Videos/"));
}

TEST(SettingsFile, AStrayLineLeftByAnOlderVersionDoesNotBreakLoading) {
    TempDir dir;
    const std::string ini = dir.File("Config.ini");
    const std::string fallback = dir.File("Corvane-soft/");
    // Output's value is cut by a CRLF, leaving "line/" as a line with no '='. The load still
    // reports no problem, and the cut path, which does not exist, gives the fallback.
    WriteFile(ini, "[Settings]\r\nProfiles=2\r\nResolution=1\r\nFramerate=1\r\nChannels=1\r\n"
                   "VideoQuality=450\r\nAudioQuality=48\r\nVolume=100\r\nPspNumber=30000\r\n"
                   "Output=" +
                       dir.File("new") + "\r\nline/\r\n");
    EncodingSettings settings = Loaded(ini);
    EXPECT_EQ(settings.ResolutionIndex, 1);
    EXPECT_EQ(settings.NextFileNumber, 30000);
    EXPECT_EQ(SettleOutputFolder(ini, fallback), fallback);

    // The next close saves over it as usual, and the start after that reads everything back.
    settings.Volume = 150;
    settings.OutputFolder = fallback;
    SaveSettings(settings, ini);
    SaveOutputFolder(settings, ini);
    // After the saves the file loads cleanly, and the Output now stored points at an existing
    // folder.
    EXPECT_EQ(Loaded(ini).Volume, 150);
    EXPECT_EQ(SettleOutputFolder(ini, fallback), fallback);
}

// A user's file from before the AVC size reads and saves as it always did; 3 is the AVC size
// and anything beyond is damage.
TEST(SettingsFile, EveryResolutionUpToTheAvcSizeIsKeptAndTheNamesFollowIt) {
    // Resolution values 0 to 3 load as written and save unchanged, while 4 is out of range and
    // loads as kFactoryResolution. Only index 3 changes the output name's prefix from M4V to MAQ.
    const struct {
        const char* value;
        std::int32_t index;
        const char* firstName;
    } cases[] = {
        {"0", 0, "M4V30000.MP4"},
        {"1", 1, "M4V30000.MP4"},
        {"2", 2, "M4V30000.MP4"},
        {"3", 3, "MAQ30000.MP4"},
        {"4", kFactoryResolution, "M4V30000.MP4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TempDir dir;
        const std::string ini = dir.File("Config.ini");
        const std::string text = std::string("[Settings]\r\nProfiles=2\r\nResolution=") + c.value +
                                 "\r\nFramerate=1\r\nChannels=1\r\nVideoQuality=450\r\n"
                                 "AudioQuality=48\r\nVolume=100\r\nPspNumber=30000\r\n";
        WriteFile(ini, text);
        EncodingSettings settings = Loaded(ini);
        EXPECT_EQ(settings.ResolutionIndex, c.index);
        SaveSettings(settings, ini);
        // The saved text is compared byte for byte only where the stored value was kept.
        if (c.index == std::atoi(c.value)) {
            EXPECT_EQ(ReadWholeFile(ini), text);
        }
        settings.OutputFolder = "/v/";
        // TakeNextOutputPath joins the folder with a name built from the prefix and
        // NextFileNumber, which is 30000 here.
        EXPECT_EQ(TakeNextOutputPath(settings), std::string("/v/") + c.firstName);
    }
}
