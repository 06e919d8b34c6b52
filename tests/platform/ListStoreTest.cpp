#include "platform/ListStore.h"
#include "platform/FileLock.h"
#include "platform/LatestFileWriter.h"

#include "core/ListFile.h"
#include "core/RowCommand.h"
#include "core/TransferTemporaryName.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pocketreel {
namespace {

using test::NamesIn;
using test::ReadAll;
using test::TempDir;
using test::WriteFile;

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Last written an hour before the row started: not made by it.
void MakeOlder(const std::string& path) {
    const timespec times[2] = {{Now() - 3600, 0}, {Now() - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A list written by an earlier run, in folder, with these rows.
void SaveList(const TempDir& folder, const std::vector<ListRow>& rows) {
    WriteFile(folder.File("ConversionList.txt"), WriteListFile(rows));
}

TEST(ListStore, NoFileIsAnEmptyListAndAListComesBackInItsOrder) {
    TempDir folder;
    const LoadedList none = LoadConversionList(folder.File("ConversionList.txt"));
    EXPECT_TRUE(none.Rows.empty());
    EXPECT_EQ(none.Problem, "");

    WriteFile(folder.File("a.avi"), "a");
    WriteFile(folder.File("b.avi"), "b");
    const std::vector<ListRow> rows{
        {.Source = folder.File("a.avi"),
         .BeginSeconds = 2,
         .EndSeconds = 9,
         .Output = folder.File("M4V1.MP4"),
         .Status = RowStatus::Done},
        {.Source = folder.File("b.avi"),
         .EndSeconds = std::nullopt,
         .Output = folder.File("M4V2.MP4"),
         .Status = RowStatus::Failed,
         .Reason = "why"},
    };
    SaveList(folder, rows);
    const LoadedList loaded = LoadConversionList(folder.File("ConversionList.txt"));
    EXPECT_EQ(loaded.Problem, "");
    EXPECT_EQ(loaded.Rows, rows);
}

// A row that was converting when the program was killed: what it made since it started goes,
// and it waits again as "interrupted"; a row that made both its files is done; a file of that
// name that was there before the row started is no partial output and stays.
TEST(ListStore, ARowThatWasConvertingIsInterruptedAndWhatItMadeGoes) {
    TempDir folder;
    WriteFile(folder.File("a.avi"), "a");
    const std::string video = folder.File("M4V1.MP4");
    const std::string finishedVideo = folder.File("M4V2.MP4");
    const std::string olderVideo = folder.File("M4V3.MP4");
    WriteFile(video, "half");
    WriteFile(finishedVideo, "whole");
    WriteFile(ThumbnailPath(finishedVideo), "thumbnail");
    WriteFile(olderVideo, "someone else's");
    MakeOlder(olderVideo);
    // An encoder's temporary file, its writer long gone.
    const std::string encoderTemporary = folder.File(EncoderTemporaryName("M4V1.MP4", 999999999));
    WriteFile(encoderTemporary, "half");
    const std::int64_t started = Now() - 5;
    const auto running = [&](const std::string& output) {
        return ListRow{.Source = folder.File("a.avi"),
                       .EndSeconds = 4,
                       .Output = output,
                       .Status = RowStatus::Running,
                       .StartedAt = started};
    };
    SaveList(folder, {running(video), running(finishedVideo), running(olderVideo)});

    const LoadedList loaded = LoadConversionList(folder.File("ConversionList.txt"));
    ASSERT_EQ(loaded.Rows.size(), 3u);
    EXPECT_EQ(loaded.Rows[0].Status, RowStatus::Waiting);
    EXPECT_EQ(loaded.Rows[0].Reason, kInterruptedReason);
    EXPECT_EQ(loaded.Rows[1].Status, RowStatus::Done);
    EXPECT_EQ(loaded.Rows[2].Status, RowStatus::Waiting);
    EXPECT_EQ(loaded.Rows[2].Reason, kInterruptedReason);
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"ConversionList.txt", "a.avi",
                                                             "M4V2.MP4", "M4V2.THM", "M4V3.MP4"}));
    EXPECT_EQ(ReadAll(olderVideo), "someone else's");
}

TEST(ListStore, ARowWhoseSourceVanishedIsMarkedWithWhy) {
    TempDir folder;
    WriteFile(folder.File("here.avi"), "a");
    SaveList(folder, {{.Source = folder.File("here.avi"), .Output = folder.File("M4V1.MP4")},
                      {.Source = folder.File("gone.avi"), .Output = folder.File("M4V2.MP4")}});
    const LoadedList loaded = LoadConversionList(folder.File("ConversionList.txt"));
    ASSERT_EQ(loaded.Rows.size(), 2u);
    EXPECT_EQ(loaded.Rows[0].Unreadable, "");
    EXPECT_EQ(loaded.Rows[1].Unreadable, folder.File("gone.avi") + ": No such file or directory");
}

// A file that is no list is moved out of the way under a free name, the list starts empty
// and the problem is told; what a write cut short left beside the list goes.
TEST(ListStore, ADamagedOrForeignFileIsSetAsideUnderAFreeName) {
    TempDir folder;
    const std::string list = folder.File("ConversionList.txt");
    WriteFile(folder.File("ConversionList.txt.Ab12Cd"), "a write cut short");
    struct Case {
        std::string content;
        std::string problem;
        std::string asideName;
    };
    const std::string whole = WriteListFile({{.Source = "/v/a.avi", .Output = "/v/M4V1.MP4"}});
    const Case cases[] = {
        {"[Settings]\nOutput=/v/\n", "it is no conversion list of PocketReel",
         "ConversionList.txt.damaged"},
        {whole.substr(0, whole.size() - 4), "it is cut short", "ConversionList.txt.damaged-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        WriteFile(list, c.content);
        const LoadedList loaded = LoadConversionList(list);
        EXPECT_TRUE(loaded.Rows.empty());
        EXPECT_EQ(loaded.Problem, c.problem);
        EXPECT_EQ(loaded.SetAsidePath, folder.File(c.asideName));
        EXPECT_EQ(ReadAll(folder.File(c.asideName)), c.content);
    }
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"ConversionList.txt.damaged",
                                                             "ConversionList.txt.damaged-2"}));

    // Not a regular file: refused without being opened, and moved aside all the same.
    ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
    const LoadedList pipe = LoadConversionList(list);
    EXPECT_EQ(pipe.Problem, "it is a named pipe");
    EXPECT_EQ(pipe.SetAsidePath, folder.File("ConversionList.txt.damaged-3"));
}

TEST(LatestFileWriter, TheNewestContentEndsUpInTheFileAndNoTemporaryStays) {
    TempDir folder;
    const std::string path = folder.File("list.txt");
    {
        LatestFileWriter writer(path);
        for (int count = 0; count < 200; ++count)
            writer.Write("version " + std::to_string(count));
        writer.Flush();
        EXPECT_EQ(ReadAll(path), "version 199");
        EXPECT_FALSE(writer.LastWriteFailed());
        writer.Write("the last");
    }
    // Handed over before the writer ended: written all the same.
    EXPECT_EQ(ReadAll(path), "the last");
    EXPECT_EQ(NamesIn(folder.Path()), std::set<std::string>{"list.txt"});

    LatestFileWriter nowhere(folder.File("missing/list.txt"));
    nowhere.Write("x");
    nowhere.Flush();
    EXPECT_TRUE(nowhere.LastWriteFailed());
}

TEST(FileLock, OnlyOneHolderAtATime) {
    TempDir folder;
    const std::string path = folder.File("list.lock");
    {
        std::optional<FileLock> first = FileLock::TryTake(path);
        ASSERT_TRUE(first.has_value());
        EXPECT_FALSE(FileLock::TryTake(path).has_value());
    }
    EXPECT_TRUE(FileLock::TryTake(path).has_value());
    EXPECT_FALSE(FileLock::TryTake(folder.File("no/such/folder/list.lock")).has_value());
}

} // namespace
} // namespace pocketreel
