#include "SourceCheck.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using pocketreel::WhyNotConvertible;
using pocketreel::test::TempDir;
using pocketreel::test::WriteFile;

TEST(SourceCheck, OnlyAReadableRegularFileIsTriedAndEveryOtherSourceSaysWhy) {
    TempDir dir;
    WriteFile(dir.File("clip.avi"), "a video, as far as this check cares");
    std::filesystem::create_symlink(dir.File("clip.avi"), dir.File("link.avi"));
    ASSERT_EQ(::mkfifo(dir.File("pipe.avi").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.File("folder.avi").c_str(), 0700), 0);
    WriteFile(dir.File("locked.avi"), "");
    ASSERT_EQ(::chmod(dir.File("locked.avi").c_str(), 0), 0);
    const bool rootReadsAnything = ::geteuid() == 0;
    struct Case {
        std::string path;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {dir.File("clip.avi"), std::nullopt},
        {dir.File("link.avi"), std::nullopt},
        {dir.File("pipe.avi"), dir.File("pipe.avi") + " is a named pipe, not a video file"},
        {dir.File("folder.avi"), dir.File("folder.avi") + " is a folder, not a video file"},
        {"/dev/null", "/dev/null is a device, not a video file"},
        {dir.File("gone.avi"), dir.File("gone.avi") + ": No such file or directory"},
        {dir.File("locked.avi"),
         rootReadsAnything ? std::nullopt
                           : std::optional(dir.File("locked.avi") + ": Permission denied")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WhyNotConvertible(c.path), c.reason) << c.path;
        // The opening says the same, and never waits on what it refuses.
        const pocketreel::OpenedSource opened = pocketreel::OpenSourceFile(c.path);
        EXPECT_EQ(opened.file.Valid(), !c.reason) << c.path;
        EXPECT_EQ(opened.refusal, c.reason.value_or("")) << c.path;
    }
}
