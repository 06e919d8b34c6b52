/*
 * Checks how a free output number is found. FreeFileNumber walks from a start number through
 * 0..99999, wrapping at the end, and a start outside that range begins at 0. It skips a number
 * when the PathTaken test reports its .MP4 or its .THM name in the folder, with MAQ names for AVC.
 * TakeNextOutputPath uses this search and moves the running number one past the result. When every
 * number is taken, it throws NoFreeFileNumberError and changes nothing.
 */
#include "FileNumbering.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace pocketreel;

namespace {

// A folder that holds exactly the named files.
PathTaken Holding(std::set<std::string> names) {
    // Only the part after the last '/' is compared, exactly and with case. Names such as M4V07.MP4
    // or m4v7.mp4 therefore never match.
    return [names = std::move(names)](const std::string& path) {
        return names.contains(path.substr(path.rfind('/') + 1));
    };
}

TEST(FileNumbering, SkipsEveryNumberWhoseVideoOrThumbnailExistsAndWrapsWithinAPspName) {
    struct Case {
        const char* name;
        std::int32_t from;
        std::set<std::string> existing;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"nothing taken", 30000, {}, 30000},
        {"the video taken", 30000, {"M4V30000.MP4"}, 30001},
        {"only the thumbnail taken", 30000, {"M4V30000.THM"}, 30001},
        {"a run taken", 7, {"M4V7.MP4", "M4V8.THM", "M4V9.MP4", "M4V9.THM"}, 10},
        {"other names do not count", 7, {"M4V07.MP4", "m4v7.mp4", "M4V7.MP4.part"}, 7},
        {"the last number free", 99999, {}, 99999},
        {"the last number taken wraps to 0", 99999, {"M4V99999.MP4"}, 0},
        {"wrapped past taken low numbers", 99998, {"M4V99998.MP4", "M4V99999.THM", "M4V0.MP4"}, 1},
        {"above the range starts at 0", 2147483647, {}, 0},
        {"below the range starts at 0", -5, {"M4V0.MP4"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FreeFileNumber("/v/", c.from, Holding(c.existing)), c.expected);
    }
}

TEST(FileNumbering, AvcVideosSkipTheNumbersTheirOwnNamesHaveTaken) {
    const PathTaken taken = Holding({"MAQ30000.MP4", "MAQ30001.THM", "M4V30002.MP4"});
    // An AVC search looks only at MAQ names: MAQ30000 and the MAQ30001 thumbnail push it to 30002.
    // An MPEG-4 search ignores those names and takes 30000.
    EXPECT_EQ(FreeFileNumber("/v/", 30000, taken, PspVideoKind::Avc), 30002);
    EXPECT_EQ(FreeFileNumber("/v/", 30000, taken, PspVideoKind::Mpeg4), 30000);
    EncodingSettings settings;
    settings.OutputFolder = "/v/";
    settings.NextFileNumber = 30000;
    settings.ResolutionIndex = kAvcResolution;
    EXPECT_EQ(TakeNextOutputPath(settings, taken), "/v/MAQ30002.MP4");
    EXPECT_EQ(settings.NextFileNumber, 30003);
}

TEST(FileNumbering, TakingAPathMovesTheRunningNumberPastIt) {
    EncodingSettings settings;
    settings.OutputFolder = "/v/";
    settings.NextFileNumber = 99998;
    const PathTaken taken = Holding({"M4V99999.MP4"});
    EXPECT_EQ(TakeNextOutputPath(settings, taken), "/v/M4V99998.MP4");
    EXPECT_EQ(settings.NextFileNumber, 99999);
    // 99999 is taken, so the search wraps to 0 and the counter moves to 1.
    EXPECT_EQ(TakeNextOutputPath(settings, taken), "/v/M4V0.MP4");
    EXPECT_EQ(settings.NextFileNumber, 1);

    // The form that looks at no file still never overflows.
    settings.NextFileNumber = 2147483647;
    EXPECT_EQ(TakeNextOutputPath(settings), "/v/M4V0.MP4");
    EXPECT_EQ(settings.NextFileNumber, 1);
}

TEST(FileNumbering, AFolderWithEveryNumberTakenIsAClearErrorAndChangesNothing) {
    EncodingSettings settings;
    settings.OutputFolder = "/full/";
    settings.NextFileNumber = 500;
    int looks = 0;
    // The predicate counts its calls, so the check below can show that the search stops after one
    // full round.
    const PathTaken everything = [&looks](const std::string&) {
        ++looks;
        return true;
    };
    try {
        TakeNextOutputPath(settings, everything);
        ADD_FAILURE() << "no error";
    } catch (const NoFreeFileNumberError& error) {
        // The message gives the whole name range and the folder.
        EXPECT_STREQ(error.what(),
                     "No free video file number: M4V0.MP4 to M4V99999.MP4 are all taken in /full/");
    }
    EXPECT_EQ(looks, 100000); // each number once
    EXPECT_EQ(settings.NextFileNumber, 500);
}

} // namespace
