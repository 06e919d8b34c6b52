#include "FileTransfer.h"

#include "FolderSpace.h"
#include "StaleTemporaries.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pocketreel {
using pocketreel::test::NamesIn;
using pocketreel::test::ReadAll;

namespace {

namespace fs = std::filesystem;

ino_t InodeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_ino;
}

// A place on another file system than the system's temporary folder, when the machine has one.
std::string OtherFileSystem() {
    struct stat temporary {
    }, shared{};
    if (::stat(fs::temp_directory_path().c_str(), &temporary) != 0 ||
        ::stat("/dev/shm", &shared) != 0 || temporary.st_dev == shared.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        return {};
    return "/dev/shm";
}

// Records what the transfer said and answers its questions from a script.
struct Recorder {
    std::vector<std::string> asked;
    std::vector<std::string> errors;
    std::vector<ReplaceAnswer> answers;
    std::atomic<bool> cancel{false};
    TransferEvents events;

    Recorder() {
        events.AskReplace = [this](const std::string& path) {
            asked.push_back(fs::path(path).filename().string());
            const ReplaceAnswer answer = answers.empty() ? ReplaceAnswer::No : answers.front();
            if (!answers.empty())
                answers.erase(answers.begin());
            return answer;
        };
        events.ReportError = [this](const std::string& text) { errors.push_back(text); };
    }
    TransferOutcome Run(const std::vector<std::string>& sources, const std::string& folder,
                        TransferKind kind) {
        return TransferFiles(sources, folder, kind, events, cancel);
    }
};

TEST(FileTransfer, MoveWithinOneFileSystemRenamesAndCopyKeepsTheSourceAndItsTime) {
    test::TempDir from, to;
    test::WriteFile(from.File("M4V1.MP4"), "video one");
    test::WriteFile(from.File("M4V1.THM"), "thumb one");
    test::WriteFile(from.File("M4V2.MP4"), "video two");
    fs::last_write_time(from.File("M4V2.MP4"),
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
    const ino_t inode = InodeOf(from.File("M4V1.MP4"));

    Recorder recorder;
    EXPECT_FALSE(
        recorder.Run({from.File("M4V1.MP4"), from.File("M4V1.THM")}, to.Path(), TransferKind::Move)
            .Failed);
    EXPECT_EQ(NamesIn(from.Path()), (std::set<std::string>{"M4V2.MP4"}));
    EXPECT_EQ(ReadAll(to.File("M4V1.THM")), "thumb one");
    EXPECT_EQ(InodeOf(to.File("M4V1.MP4")), inode);

    EXPECT_FALSE(recorder.Run({from.File("M4V2.MP4")}, to.Path(), TransferKind::Copy).Failed);
    EXPECT_EQ(ReadAll(from.File("M4V2.MP4")), "video two");
    EXPECT_EQ(ReadAll(to.File("M4V2.MP4")), "video two");
    EXPECT_EQ(fs::last_write_time(to.File("M4V2.MP4")), fs::last_write_time(from.File("M4V2.MP4")));
    EXPECT_TRUE(recorder.errors.empty());
}

TEST(FileTransfer, MoveAcrossFileSystemsCopiesThenRemovesTheSource) {
    const std::string other = OtherFileSystem();
    if (other.empty())
        GTEST_SKIP() << "no second file system on this machine";
    test::TempDir from(other), to;
    const std::string big(3 << 20, 'v'); // several chunks
    test::WriteFile(from.File("M4V1.MP4"), big);
    test::WriteFile(from.File("M4V1.THM"), "thumb");

    Recorder recorder;
    std::uint64_t lastDone = 0, lastTotal = 0;
    recorder.events.Progress = [&](std::uint64_t done, std::uint64_t total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
    };
    const TransferOutcome outcome =
        recorder.Run({from.File("M4V1.MP4"), from.File("M4V1.THM")}, to.Path(), TransferKind::Move);
    EXPECT_FALSE(outcome.Failed || outcome.Cancelled);
    EXPECT_TRUE(NamesIn(from.Path()).empty());
    EXPECT_EQ(NamesIn(to.Path()), (std::set<std::string>{"M4V1.MP4", "M4V1.THM"}));
    EXPECT_EQ(ReadAll(to.File("M4V1.MP4")), big);
    EXPECT_EQ(lastDone, big.size() + 5);
    EXPECT_EQ(lastTotal, big.size() + 5);
}

TEST(FileTransfer, AFailingDestinationMidCopyLosesNothingAndLeavesNoPartialFile) {
    const std::string other = OtherFileSystem();
    if (other.empty())
        GTEST_SKIP() << "no second file system on this machine";
    test::TempDir from, to(other);
    const std::string big(3 << 20, 'v');
    test::WriteFile(from.File("M4V1.MP4"), "first");
    test::WriteFile(from.File("M4V2.MP4"), big);
    test::WriteFile(from.File("M4V2.THM"), "thumb");

    Recorder recorder;
    std::size_t writes = 0;
    recorder.events.Write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++writes > 2) { // the device fills up inside the second file
            errno = ENOSPC;
            return -1;
        }
        return ::write(fd, data, size);
    };
    const TransferOutcome outcome =
        recorder.Run({from.File("M4V1.MP4"), from.File("M4V2.MP4"), from.File("M4V2.THM")},
                     to.Path(), TransferKind::Move);
    EXPECT_TRUE(outcome.Failed);
    EXPECT_EQ(NamesIn(to.Path()), (std::set<std::string>{"M4V1.MP4"}));
    EXPECT_EQ(NamesIn(from.Path()), (std::set<std::string>{"M4V2.MP4", "M4V2.THM"}));
    EXPECT_EQ(ReadAll(from.File("M4V2.MP4")), big);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_EQ(recorder.errors[0],
              "Cannot move M4V2.MP4: there is not enough free space on the destination.");
}

TEST(FileTransfer, CancelMidCopyLeavesNoFileUnderTheRealName) {
    test::TempDir from, to;
    test::WriteFile(from.File("M4V1.MP4"), std::string(3 << 20, 'v'));
    Recorder recorder;
    recorder.events.Progress = [&](std::uint64_t, std::uint64_t) { recorder.cancel = true; };
    const TransferOutcome outcome =
        recorder.Run({from.File("M4V1.MP4")}, to.Path(), TransferKind::Copy);
    EXPECT_TRUE(outcome.Cancelled);
    EXPECT_TRUE(NamesIn(to.Path()).empty());
    EXPECT_EQ(fs::file_size(from.File("M4V1.MP4")), 3u << 20);
}

TEST(FileTransfer, AClashIsAskedAndNoFileGetsANewName) {
    struct ClashCase {
        std::vector<ReplaceAnswer> answers;
        std::vector<std::string> asked;
        std::string first, second; // destination contents afterwards
        bool cancelled;
    };
    const ClashCase cases[] = {
        {{ReplaceAnswer::Yes, ReplaceAnswer::No}, {"A.MP4", "B.MP4"}, "new A", "old B", false},
        {{ReplaceAnswer::YesToAll}, {"A.MP4"}, "new A", "new B", false},
        {{ReplaceAnswer::Cancel}, {"A.MP4"}, "old A", "old B", true},
    };
    for (const ClashCase& c : cases) {
        test::TempDir from, to;
        for (const char* name : {"A.MP4", "B.MP4"}) {
            test::WriteFile(from.File(name), std::string("new ") + name[0]);
            test::WriteFile(to.File(name), std::string("old ") + name[0]);
        }
        Recorder recorder;
        recorder.answers = c.answers;
        const TransferOutcome outcome =
            recorder.Run({from.File("A.MP4"), from.File("B.MP4")}, to.Path(), TransferKind::Move);
        EXPECT_EQ(recorder.asked, c.asked);
        EXPECT_EQ(outcome.Cancelled, c.cancelled);
        EXPECT_EQ(ReadAll(to.File("A.MP4")), c.first);
        EXPECT_EQ(ReadAll(to.File("B.MP4")), c.second);
        EXPECT_EQ(NamesIn(to.Path()), (std::set<std::string>{"A.MP4", "B.MP4"}));
        // What was not moved is still at its source.
        for (const char* name : {"A.MP4", "B.MP4"})
            EXPECT_EQ(fs::exists(from.File(name)), ReadAll(to.File(name)).starts_with("old"));
    }
}

TEST(FileTransfer, AVanishedSourceOrAMissingDestinationIsReported) {
    test::TempDir from, to;
    test::WriteFile(from.File("M4V2.MP4"), "two");
    Recorder recorder;
    EXPECT_TRUE(
        recorder.Run({from.File("M4V1.MP4"), from.File("M4V2.MP4")}, to.Path(), TransferKind::Copy)
            .Failed);
    EXPECT_TRUE(
        recorder.Run({from.File("M4V2.MP4")}, to.File("pulled out"), TransferKind::Move).Failed);
    EXPECT_EQ(recorder.errors,
              (std::vector<std::string>{"Cannot copy M4V1.MP4: the source file no longer exists.",
                                        "Cannot move M4V2.MP4: the destination folder " +
                                            to.File("pulled out") + "/ is not available."}));
    EXPECT_TRUE(NamesIn(to.Path()).empty());
    EXPECT_EQ(ReadAll(from.File("M4V2.MP4")), "two");
}

TEST(FileTransfer, AFileIsNeverCopiedOntoItself) {
    test::TempDir folder;
    test::WriteFile(folder.File("M4V1.MP4"), "one");
    Recorder recorder;
    EXPECT_TRUE(recorder.Run({folder.File("M4V1.MP4")}, folder.Path(), TransferKind::Copy).Failed);
    EXPECT_TRUE(recorder.asked.empty());
    EXPECT_EQ(ReadAll(folder.File("M4V1.MP4")), "one");
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"M4V1.MP4"}));
}

// The names in a folder that a transfer writes under before the real name.
std::set<std::string> TemporaryNamesIn(const std::string& folder) {
    std::set<std::string> found;
    for (const std::string& name : NamesIn(folder))
        if (name.ends_with(".part"))
            found.insert(name);
    return found;
}

TEST(FileTransfer, ACopyKilledHalfWayLeavesNothingOnceTheFolderIsListedOrWrittenAgain) {
    // Cleaning the folder: what the transfer window does when it lists it, and what the next
    // transfer into it does by itself.
    const std::function<void(const std::string& folder, const std::string& another)> cleaners[] = {
        [](const std::string& folder, const std::string&) { RemoveStaleTemporaries(folder); },
        [](const std::string& folder, const std::string& another) {
            Recorder recorder;
            EXPECT_FALSE(recorder.Run({another}, folder, TransferKind::Copy).Failed);
        },
    };
    for (const auto& clean : cleaners) {
        test::TempDir from, to;
        const std::string big(3 << 20, 'v');
        test::WriteFile(from.File("M4V1.MP4"), big);
        test::WriteFile(from.File("M4V2.THM"), "thumb");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // Stops after the first chunk, the way a copy that the user's system kills does.
            Recorder recorder;
            recorder.events.Write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
                const ssize_t written = ::write(fd, data, size);
                ::write(ready[1], "1", 1);
                for (;;)
                    ::pause();
                return written;
            };
            recorder.Run({from.File("M4V1.MP4")}, to.Path(), TransferKind::Copy);
            ::_exit(1);
        }
        ::close(ready[1]);
        char signal = 0;
        ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(TemporaryNamesIn(to.Path()).size(), 1u); // half a video under a hidden name
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);

        clean(to.Path(), from.File("M4V2.THM"));
        EXPECT_TRUE(TemporaryNamesIn(to.Path()).empty());
        EXPECT_FALSE(fs::exists(to.File("M4V1.MP4")));
        EXPECT_EQ(ReadAll(from.File("M4V1.MP4")), big);
    }
}

TEST(FileTransfer, ANameOfTwoHundredFiftyBytesIsCopiedBothWays) {
    const std::string name = "M4V" + std::string(243, 'x') + ".MP4";
    ASSERT_EQ(name.size(), 250u);
    test::TempDir local, psp, back;
    test::WriteFile(local.File(name), "video");
    Recorder recorder;
    EXPECT_FALSE(recorder.Run({local.File(name)}, psp.Path(), TransferKind::Copy).Failed);
    EXPECT_FALSE(recorder.Run({psp.File(name)}, back.Path(), TransferKind::Copy).Failed);
    EXPECT_TRUE(recorder.errors.empty()) << recorder.errors.front();
    for (const test::TempDir* folder : {&psp, &back}) {
        EXPECT_EQ(NamesIn(folder->Path()), (std::set<std::string>{name}));
        EXPECT_EQ(ReadAll(folder->File(name)), "video");
    }
}

TEST(FileTransfer, WhatDoesNotFitIsRefusedBeforeAnythingIsWritten) {
    constexpr std::uint64_t kCluster = 32 << 10;
    struct RoomCase {
        TransferKind kind;
        std::uint64_t free;
        bool refused;
    };
    // 200 KB of video and a 1 KB thumbnail take eight 32 KB clusters on the stick, whether
    // or not a file of the same name goes once the new one is complete; a move within the
    // file system takes none.
    const RoomCase cases[] = {
        {TransferKind::Copy, 8 * kCluster, false},
        {TransferKind::Copy, 7 * kCluster, true},
        {TransferKind::Move, 0, false},
    };
    for (const RoomCase& c : cases) {
        test::TempDir from, to;
        test::WriteFile(from.File("M4V1.MP4"), std::string(200 << 10, 'v'));
        test::WriteFile(from.File("M4V1.THM"), std::string(1 << 10, 't'));
        test::WriteFile(to.File("M4V1.MP4"), "the old video");
        Recorder recorder;
        recorder.answers = {ReplaceAnswer::YesToAll};
        recorder.events.QuerySpace = [&](int) {
            return std::optional<FolderSpace>({c.free, 1 << 30, kCluster});
        };
        const TransferOutcome outcome =
            recorder.Run({from.File("M4V1.MP4"), from.File("M4V1.THM")}, to.Path(), c.kind);
        EXPECT_EQ(outcome.Failed, c.refused);
        if (c.refused) {
            EXPECT_EQ(recorder.errors,
                      (std::vector<std::string>{
                          "There is not enough free space on the destination: 256.00 KB is "
                          "needed and 224.00 KB is free."}));
            EXPECT_TRUE(recorder.asked.empty());
            EXPECT_EQ(NamesIn(to.Path()), (std::set<std::string>{"M4V1.MP4"}));
            EXPECT_EQ(ReadAll(to.File("M4V1.MP4")), "the old video");
            EXPECT_EQ(NamesIn(from.Path()), (std::set<std::string>{"M4V1.MP4", "M4V1.THM"}));
        } else {
            EXPECT_TRUE(recorder.errors.empty());
            EXPECT_EQ(fs::file_size(to.File("M4V1.MP4")), 200u << 10);
        }
    }
}

TEST(FileTransfer, TheRealFreeSpaceOfTheDestinationIsChecked) {
    // A sparse file larger than the free space takes no room itself.
    test::TempDir from, to;
    const std::optional<FolderSpace> space = FolderSpaceOf(to.Path());
    ASSERT_TRUE(space);
    const std::uint64_t size = space->Free + (1ULL << 30);
    std::error_code error;
    test::WriteFile(from.File("M4V1.MP4"), "");
    fs::resize_file(from.File("M4V1.MP4"), size, error);
    if (error)
        GTEST_SKIP() << "no sparse file of " << size << " bytes here: " << error.message();

    Recorder recorder;
    // Should the check let it through, the copy stops at once instead of filling the disk.
    bool wrote = false;
    recorder.events.Write = [&](int, const void*, std::size_t) -> ssize_t {
        wrote = true;
        errno = ENOSPC;
        return -1;
    };
    EXPECT_TRUE(recorder.Run({from.File("M4V1.MP4")}, to.Path(), TransferKind::Copy).Failed);
    EXPECT_FALSE(wrote);
    ASSERT_EQ(recorder.errors.size(), 1u);
    EXPECT_TRUE(recorder.errors[0].starts_with("There is not enough free space"))
        << recorder.errors[0];
    EXPECT_TRUE(NamesIn(to.Path()).empty());
    // A move within the file system writes nothing, so it needs no room.
    EXPECT_FALSE(recorder.Run({from.File("M4V1.MP4")}, to.Path(), TransferKind::Move).Failed);
    EXPECT_EQ(fs::file_size(to.File("M4V1.MP4")), size);
}

TEST(FileTransfer, AnInputOutputErrorLeavesNoTemporaryFileEvenWhenThePathNoLongerLeadsThere) {
    // The stick's folder is unmounted under the copy: its path leads elsewhere now, but the
    // temporary file is still removed from where it was written.
    test::TempDir from, places;
    const std::string big(3 << 20, 'v');
    test::WriteFile(from.File("M4V1.MP4"), big);
    const std::string stick = places.File("stick"), unmounted = places.File("unmounted");
    fs::create_directory(stick);
    Recorder recorder;
    std::size_t writes = 0;
    recorder.events.Write = [&](int fd, const void* data, std::size_t size) -> ssize_t {
        if (++writes == 1)
            return ::write(fd, data, size);
        fs::rename(stick, unmounted);
        fs::create_directory(stick); // the empty mount point
        errno = EIO;
        return -1;
    };
    EXPECT_TRUE(recorder.Run({from.File("M4V1.MP4")}, stick, TransferKind::Copy).Failed);
    EXPECT_EQ(recorder.errors,
              (std::vector<std::string>{"Cannot copy M4V1.MP4: the destination cannot be "
                                        "written (Input/output error)."}));
    EXPECT_TRUE(NamesIn(unmounted).empty());
    EXPECT_TRUE(NamesIn(stick).empty());
    EXPECT_EQ(ReadAll(from.File("M4V1.MP4")), big);
}

TEST(FileTransfer, AFolderWhosePathLeadsElsewhereNowStopsTheTransfer) {
    test::TempDir from, places;
    test::WriteFile(from.File("M4V1.MP4"), "one");
    test::WriteFile(from.File("M4V1.THM"), "thumb");
    const std::string stick = places.File("stick"), unmounted = places.File("unmounted");
    fs::create_directory(stick);
    Recorder recorder;
    recorder.events.Progress = [&](std::uint64_t done, std::uint64_t) {
        if (done == 3 && !fs::exists(unmounted)) {
            fs::rename(stick, unmounted);
            fs::create_directory(stick);
        }
    };
    EXPECT_TRUE(
        recorder.Run({from.File("M4V1.MP4"), from.File("M4V1.THM")}, stick, TransferKind::Copy)
            .Failed);
    EXPECT_EQ(recorder.errors, (std::vector<std::string>{"Cannot copy M4V1.THM: the destination "
                                                         "folder " +
                                                         stick + "/ is not available."}));
    EXPECT_EQ(NamesIn(unmounted), (std::set<std::string>{"M4V1.MP4"}));
    EXPECT_TRUE(NamesIn(stick).empty());
}

} // namespace
} // namespace pocketreel
