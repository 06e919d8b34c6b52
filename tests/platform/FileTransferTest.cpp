#include "FileTransfer.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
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

} // namespace
} // namespace pocketreel
