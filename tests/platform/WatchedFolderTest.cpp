#include "WatchedFolder.h"

#include "TestSupport.h"
#include "VideoListing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace pocketreel {
namespace {

namespace fs = std::filesystem;

std::vector<FolderEntry> ReadNow(const std::string& folder) {
    std::vector<FolderEntry> entries = ReadFolderEntries(folder, IsListedVideoName);
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.Name < b.Name; });
    return entries;
}

void Append(const std::string& path, const std::string& text) {
    test::WriteFile(path, test::ReadAll(path) + text);
}

// A folder of videos and a place beside it.
struct Places {
    test::TempDir dir;
    std::string folder = dir.File("videos");
    std::string elsewhere = dir.File("elsewhere");
    Places() {
        fs::create_directory(folder);
        fs::create_directory(elsewhere);
        test::WriteFile(folder + "/M4V1.MP4", "one");
        test::WriteFile(folder + "/M4V2.MP4", "two");
        test::WriteFile(folder + "/M4V2.THM", "thumb");
    }
    std::string In(const std::string& name) const { return folder + "/" + name; }
};

TEST(WatchedFolder, EachChangeToAnEntryIsSeenByTheNextUpdate) {
    const struct {
        const char* change;
        std::function<void(const Places&)> make;
    } cases[] = {
        {"a file added", [](const Places& p) { test::WriteFile(p.In("M4V3.MP4"), "three"); }},
        {"a file removed", [](const Places& p) { fs::remove(p.In("M4V1.MP4")); }},
        {"a file grown", [](const Places& p) { Append(p.In("M4V1.MP4"), "more"); }},
        {"a time set",
         [](const Places& p) {
             const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
             ::utimensat(AT_FDCWD, p.In("M4V2.MP4").c_str(), times, 0);
         }},
        {"a file renamed", [](const Places& p) { fs::rename(p.In("M4V1.MP4"), p.In("M4V9.MP4")); }},
        {"a file moved in",
         [](const Places& p) {
             test::WriteFile(p.elsewhere + "/M4V5.MP4", "five");
             fs::rename(p.elsewhere + "/M4V5.MP4", p.In("M4V5.MP4"));
         }},
        {"a file moved out",
         [](const Places& p) { fs::rename(p.In("M4V2.MP4"), p.elsewhere + "/M4V2.MP4"); }},
        {"a folder made under a video's name",
         [](const Places& p) { fs::create_directory(p.In("FOLDER.MP4")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        Places places;
        WatchedFolder videos(IsListedVideoName);
        EXPECT_TRUE(videos.Update(places.folder));
        EXPECT_EQ(videos.Entries(), ReadNow(places.folder));
        EXPECT_FALSE(videos.Update(places.folder));
        c.make(places);
        EXPECT_TRUE(videos.Update(places.folder));
        EXPECT_EQ(videos.Entries(), ReadNow(places.folder));
        EXPECT_FALSE(videos.Update(places.folder));
    }
}

TEST(WatchedFolder, OnlyTheNamedEntriesAreLookedUpAgain) {
    Places places;
    FolderChangeWatch watch;
    EXPECT_TRUE(watch.Look(places.folder).Everything);
    EXPECT_FALSE(watch.Look(places.folder).Any());
    test::WriteFile(places.In("M4V3.MP4"), "three");
    fs::remove(places.In("M4V1.MP4"));
    Append(places.In("M4V2.THM"), "more");
    const FolderChanges changes = watch.Look(places.folder);
    EXPECT_FALSE(changes.Everything);
    EXPECT_EQ(changes.Names, (std::set<std::string>{"M4V1.MP4", "M4V2.THM", "M4V3.MP4"}));
    EXPECT_FALSE(watch.Look(places.folder).Any());
}

// A file written through a hard link in another folder changes unreported; the folder is
// read again in full only every readAllEvery-th time, and that catches it.
TEST(WatchedFolder, AnUnreportedChangeIsCaughtByTheReadInFull) {
    Places places;
    const std::string link = places.elsewhere + "/link";
    fs::create_hard_link(places.In("M4V1.MP4"), link);
    WatchedFolder videos(IsListedVideoName, 5);
    ASSERT_TRUE(videos.Update(places.folder));
    const std::vector<FolderEntry> before = videos.Entries();
    Append(link, "written elsewhere");
    for (int look = 1; look < 5; ++look) {
        EXPECT_FALSE(videos.Update(places.folder)) << "look " << look;
        EXPECT_EQ(videos.Entries(), before);
    }
    EXPECT_TRUE(videos.Update(places.folder));
    EXPECT_EQ(videos.Entries(), ReadNow(places.folder));
    EXPECT_NE(videos.Entries(), before);
}

TEST(WatchedFolder, AFolderThatGoesAndComesBackIsFollowed) {
    Places places;
    const std::string missing = places.dir.File("later");
    WatchedFolder videos(IsListedVideoName);
    EXPECT_TRUE(videos.Update(missing));
    EXPECT_TRUE(videos.Entries().empty());
    EXPECT_FALSE(videos.Update(missing)); // still missing: nothing to read
    fs::create_directory(missing);
    test::WriteFile(missing + "/M4V1.MP4", "one");
    EXPECT_TRUE(videos.Update(missing));
    EXPECT_EQ(videos.Entries(), ReadNow(missing));
    EXPECT_FALSE(videos.Update(missing));

    fs::remove_all(missing);
    EXPECT_TRUE(videos.Update(missing));
    EXPECT_TRUE(videos.Entries().empty());
    EXPECT_FALSE(videos.Update(missing));
    fs::create_directory(missing);
    test::WriteFile(missing + "/M4V7.MP4", "seven");
    videos.Update(missing);
    EXPECT_EQ(videos.Entries(), ReadNow(missing));

    // Renamed away and another put in its place.
    fs::rename(missing, places.dir.File("renamed"));
    fs::rename(places.folder, missing);
    videos.Update(missing);
    EXPECT_EQ(videos.Entries(), ReadNow(missing));

    // Another folder, then Forget: each is read afresh.
    EXPECT_TRUE(videos.Update(places.elsewhere));
    EXPECT_TRUE(videos.Entries().empty());
    videos.Forget();
    EXPECT_TRUE(videos.Update(places.elsewhere));
}

} // namespace
} // namespace pocketreel
