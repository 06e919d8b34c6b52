#include "StaleTemporaries.h"

#include "TestSupport.h"
#include "TransferTemporaryName.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace pocketreel {
namespace {

// A child process that lives until the object goes.
class LiveChild {
public:
    // A copy of this program, waiting.
    LiveChild() : m_pid(::fork()) {
        if (m_pid == 0) {
            for (;;)
                ::pause();
        }
    }
    // Another program.
    explicit LiveChild(const char* program) {
        char* argv[] = {const_cast<char*>(program), const_cast<char*>("600"), nullptr};
        if (::posix_spawnp(&m_pid, program, nullptr, nullptr, argv, environ) != 0)
            m_pid = -1;
    }
    ~LiveChild() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    LiveChild(const LiveChild&) = delete;
    LiveChild& operator=(const LiveChild&) = delete;
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

TEST(StaleTemporaries, OnlyTheFilesOfEndedWritersGo) {
    const LiveChild ourCopy;
    const LiveChild otherProgram("sleep"); // a process id reused by another program
    ASSERT_GT(ourCopy.Pid(), 0);
    ASSERT_GT(otherProgram.Pid(), 0);
    const pid_t ended = test::EndedProcessId();
    const auto ours = [](pid_t pid) { return TransferTemporaryName(pid, 0); };
    const auto earlier = [](pid_t pid) { return ".M4V1.MP4." + std::to_string(pid) + "-0.part"; };
    const auto encoder = [](pid_t pid) { return EncoderTemporaryName("M4V2.MP4", pid); };
    const auto prePass = [](pid_t pid) { return PrePassFileName(pid); };

    test::TempDir folder;
    const std::set<std::string> stale = {
        ours(ended),    earlier(ended), ours(otherProgram.Pid()),
        encoder(ended), prePass(ended), prePass(otherProgram.Pid())};
    const std::set<std::string> kept = {
        ours(::getpid()),
        earlier(::getpid()),
        ours(ourCopy.Pid()),
        encoder(otherProgram.Pid()), // a front-end's stays while its id runs
        encoder(ourCopy.Pid()),
        prePass(::getpid()),
        prePass(ourCopy.Pid()),
        "temp.avi",
        ".M4V1.MP4.pocketreel-.part",
        ".pocketreel-" + std::to_string(ended) + ".part",
        "M4V1.MP4",
    };
    for (const std::set<std::string>* names : {&stale, &kept})
        for (const std::string& name : *names)
            test::WriteFile(folder.File(name), "part of a video");
    std::filesystem::create_directory(folder.File(TransferTemporaryName(ended, 1)));

    EXPECT_EQ(RemoveStaleTemporaries(folder.Path()), static_cast<int>(stale.size()));
    std::set<std::string> left = kept;
    left.insert(TransferTemporaryName(ended, 1)); // a folder is never one of ours
    EXPECT_EQ(test::NamesIn(folder.Path()), left);
    EXPECT_EQ(RemoveStaleTemporaries(folder.File("missing")), 0);
}

} // namespace
} // namespace pocketreel
