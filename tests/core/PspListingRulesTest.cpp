/*
 * Checks the rules for finding PSP drives and their video folders, and for telling AVC videos from
 * MPEG-4 ones by name. It also covers listing a folder's videos, keeping check marks and the
 * selection across a refresh, and building the file lists to transfer. Every function here is fed
 * plain names, paths or a file-exists test, so the tests touch no disk.
 */
#include "PspDrives.h"
#include "TransferSources.h"
#include "VideoListing.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pocketreel {
namespace {

TEST(PspDrives, FloppyRootsAreNeverCandidates) {
    EXPECT_TRUE(IsFloppyRoot("A:\\"));
    // A and B count in either case and with either separator. A path that merely holds "A:" deeper
    // in is no floppy root.
    EXPECT_TRUE(IsFloppyRoot("b:\\"));
    EXPECT_TRUE(IsFloppyRoot("B:/"));
    EXPECT_FALSE(IsFloppyRoot("E:\\"));
    EXPECT_FALSE(IsFloppyRoot("/media/A:/"));
    const std::vector<std::string> roots{"A:\\", "E:\\", "b:\\", "G:\\"};
    // Each remaining root gives its MPEG-4 folder and then its AVC folder, in root order, joined
    // with '/' even after a backslash.
    EXPECT_EQ(PspVideoFolders(roots),
              (std::vector<std::string>{"E:\\MP_ROOT/100MNV01", "E:\\MP_ROOT/100ANV01",
                                        "G:\\MP_ROOT/100MNV01", "G:\\MP_ROOT/100ANV01"}));
}

TEST(PspDrives, TheVideoFolderFollowsTheRootWithoutTrailingSeparator) {
    EXPECT_EQ(PspVideoFolder("/media/user/PSP/"), "/media/user/PSP/MP_ROOT/100MNV01");
    EXPECT_EQ(PspVideoFolder("/media/user/PSP/", PspVideoKind::Avc),
              "/media/user/PSP/MP_ROOT/100ANV01");
    EXPECT_EQ(
        PspVideoFolders({"/media/a/", "/media/b c/"}),
        (std::vector<std::string>{"/media/a/MP_ROOT/100MNV01", "/media/a/MP_ROOT/100ANV01",
                                  "/media/b c/MP_ROOT/100MNV01", "/media/b c/MP_ROOT/100ANV01"}));
    // PspDriveRootOf goes back from either video folder to the root, keeping its trailing
    // separator.
    for (const char* folder : {"/media/a/MP_ROOT/100MNV01", "/media/a/MP_ROOT/100ANV01"})
        EXPECT_EQ(PspDriveRootOf(folder), "/media/a/") << folder;
}

TEST(PspDrives, MaqNamesAreAvcAndEveryOtherNameMpeg4) {
    for (const char* name : {"MAQ30000.MP4", "maq1.mp4", "MaQ"})
        EXPECT_TRUE(VideoKindOfName(name) == PspVideoKind::Avc) << name;
    // Only a leading "MAQ", in any case, marks AVC, so "MA" and "XMAQ1.MP4" count as MPEG-4.
    for (const char* name : {"M4V30000.MP4", "clip.mp4", "MA", "", "XMAQ1.MP4"})
        EXPECT_TRUE(VideoKindOfName(name) == PspVideoKind::Mpeg4) << name;
}

TEST(VideoListing, ListsVisibleRegularMp4FilesInAnyCaseInNaturalOrder) {
    const std::vector<FolderEntry> entries{
        {"M4V2.MP4", true, 10, 0},   {"clip.mp4", true, 1, 0},      {".hidden.MP4", true, 1, 0},
        {"FOLDER.MP4", false, 0, 0}, {"M4V2.THM", true, 1, 0},      {"movie.Mp4", true, 1, 0},
        {"M4V10.MP4", true, 1, 0},   {"notes.mp4.txt", true, 1, 0}, {"MP4", true, 1, 0},
    };
    std::vector<std::string> names;
    for (const FolderEntry& entry : ListedVideos(entries))
        names.push_back(entry.Name);
    // Hidden names, entries flagged false, names not ending in .mp4 and the bare "MP4" are
    // dropped. The rest sort naturally, so M4V2 comes before M4V10.
    EXPECT_EQ(names, (std::vector<std::string>{"clip.mp4", "M4V2.MP4", "M4V10.MP4", "movie.Mp4"}));
}

TEST(VideoListing, TimesKeepEvenSecondsOnly) {
    EXPECT_EQ(ToTwoSecondResolution(1700000000), 1700000000);
    EXPECT_EQ(ToTwoSecondResolution(1700000001), 1700000000);
    // The time is rounded down to an even second, also below zero: -1 becomes -2, not 0.
    EXPECT_EQ(ToTwoSecondResolution(-1), -2);
}

TEST(VideoListing, CheckMarksFollowFileNamesNotSharedTimes) {
    const std::vector<std::string> before{"M4V1.MP4", "M4V3.MP4"};
    const std::vector<std::string> after{"M4V1.MP4", "M4V2.MP4", "M4V4.MP4", "M4V3.MP4"};
    // A mark follows its name to the new position, and new names start unticked.
    EXPECT_EQ(CarriedCheckMarks(before, after), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(CarriedCheckMarks(before, {}), std::vector<bool>{});
    EXPECT_EQ(CarriedCheckMarks({"gone.MP4"}, {"M4V1.MP4"}), std::vector<bool>{false});
}

TEST(VideoListing, SelectionStaysByPositionWhileThatRowExists) {
    // The index stays while it is below the new row count; otherwise nothing is selected.
    EXPECT_EQ(SelectionAfterRefill(3, 2), -1);
    EXPECT_EQ(SelectionAfterRefill(3, 4), 3);
    EXPECT_EQ(SelectionAfterRefill(0, 1), 0);
    EXPECT_EQ(SelectionAfterRefill(-1, 5), -1);
    EXPECT_EQ(SelectionAfterRefill(0, 0), -1);
}

TEST(TransferSources, EachTickedVideoIsFollowedByItsExistingThumbnailInRowOrder) {
    const std::set<std::string> existing{"/out/M4V1.THM", "/out/M4V3.THM", "/out/noext.THM"};
    const auto exists = [&](const std::string& path) { return existing.contains(path); };
    // Files keep the order given. Each is followed by its thumbnail, named by swapping the
    // extension for .THM or adding .THM when there is none, but only if that file exists.
    EXPECT_EQ(TransferSourceList("/out/", {"M4V3.MP4", "M4V2.MP4", "M4V1.MP4", "noext"}, exists),
              (std::vector<std::string>{"/out/M4V3.MP4", "/out/M4V3.THM", "/out/M4V2.MP4",
                                        "/out/M4V1.MP4", "/out/M4V1.THM", "/out/noext",
                                        "/out/noext.THM"}));
    EXPECT_TRUE(TransferSourceList("/out/", {}, exists).empty());
}

TEST(TransferSources, ToAPspEachKindGoesToItsOwnFolderWhicheverFolderIsChosen) {
    const std::set<std::string> existing{"/out/M4V1.THM", "/out/MAQ2.THM"};
    const auto exists = [&](const std::string& path) { return existing.contains(path); };
    const std::vector<std::string> ticked{"MAQ2.MP4", "M4V1.MP4", "clip.mp4", "maq3.mp4"};
    const std::vector<TransferBatch> expected{
        {"/psp/MP_ROOT/100ANV01", {"/out/MAQ2.MP4", "/out/MAQ2.THM", "/out/maq3.mp4"}},
        {"/psp/MP_ROOT/100MNV01", {"/out/M4V1.MP4", "/out/M4V1.THM", "/out/clip.mp4"}},
    };
    for (const char* chosen : {"/psp/MP_ROOT/100MNV01", "/psp/MP_ROOT/100ANV01"})
        EXPECT_EQ(TransfersToPsp("/out/", ticked, chosen, exists), expected) << chosen;
    EXPECT_EQ(TransfersToPsp("/out/", {"M4V1.MP4"}, "/psp/MP_ROOT/100ANV01", exists),
              (std::vector<TransferBatch>{
                  {"/psp/MP_ROOT/100MNV01", {"/out/M4V1.MP4", "/out/M4V1.THM"}}}));
    EXPECT_TRUE(TransfersToPsp("/out/", {}, "/psp/MP_ROOT/100MNV01", exists).empty());
}

} // namespace
} // namespace pocketreel
