/*
 * Tests RunChain and BuildRowCommand by running real /bin/sh steps in a fresh temporary folder and
 * checking what they leave behind: the files the scripts touch, the ids they record, and the
 * status and reason the chain returns. Helpers build CommandStep values from argument lists,
 * replace "@" with the folder path, and read process state from /proc. With that state the tests
 * check that a cancel ends every process in a step's group and that each step is reaped. One
 * ConversionStop is shared by every chain of a conversion: cancelling it ends the chains under
 * way, and a chain started on it afterwards runs no step. The progress test reads the reports a
 * step writes to descriptor 3.
 */
#include "ProcessRunner.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace pocketreel {
namespace {

using Args = std::vector<std::string>;
using test::WaitUntil;

// A chain of a conversion of its own, run to its end.
int RunToTheEnd(const RowCommand& command) {
    // A fresh ConversionStop that nothing cancels, so the chain runs until a step fails or every
    // step succeeds; only the status is kept.
    ConversionStop stop;
    return RunChain(command, stop).Status;
}

// The first entry becomes the program and the rest its arguments, and Text joins every entry with
// single spaces. For example, {"/bin/sh", "-c", "touch x"} gives Program "/bin/sh", Arguments
// {"-c", "touch x"} and Text "/bin/sh -c touch x". argv must not be empty, since front() is read
// unchecked.
CommandStep Step(const Args& argv) {
    CommandStep step;
    step.Program = argv.front();
    step.Arguments.assign(argv.begin() + 1, argv.end());
    for (const std::string& argument : argv)
        step.Text += (step.Text.empty() ? "" : " ") + argument;
    return step;
}

// Going through sh -c lets one step use the shell's redirections, traps, $$ and background jobs.
CommandStep Script(const std::string& script) {
    return Step({"/bin/sh", "-c", script});
}

// Replaces every "@" with the folder.
std::string In(const test::TempDir& folder, std::string text) {
    // The search resumes after the inserted path, so an "@" inside the folder path is never
    // replaced again. For example, "touch @/a" with the folder /tmp/x becomes "touch /tmp/x/a".
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        text.replace(at, 1, folder.Path());
        at += folder.Path().size();
    }
    return text;
}

// Reads the whole file; a file that cannot be opened yields an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Collects entry names only, not paths, so the result compares directly with sets such as {"a",
// "b"}; directory_iterator throws if the folder cannot be opened.
std::set<std::string> FileNames(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The state letter and the process group id taken from a /proc stat line.
struct ProcessInfo {
    char state = 0;
    pid_t group = 0;
};

// From /proc/<pid>/stat; false when there is no such process (reaped, or ending meanwhile).
bool ReadProcess(pid_t pid, ProcessInfo& info) {
    const std::string stat = test::ProcessFile(pid, "stat");
    // The command name sits in parentheses and may itself hold spaces or ')', so the fields are
    // read after the last ')'.
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos)
        return false;
    std::istringstream fields(stat.substr(name_end + 1));
    pid_t parent = 0;
    // After the name come the state, the parent pid and the process group, in that order; the
    // parent is read only to reach the group.
    fields >> info.state >> parent >> info.group;
    return true;
}

bool IsLive(pid_t pid) {
    ProcessInfo info;
    // Zombie ('Z') and dead ('X') states count as ended, so a step that has exited but is not yet
    // reaped is not live.
    return ReadProcess(pid, info) && info.state != 'Z' && info.state != 'X';
}

// Processes of the group that have not ended (zombies count as ended).
std::vector<pid_t> LiveMembers(pid_t group) {
    std::vector<pid_t> members;
    // Every process on the system is scanned, and IsLive reads the stat file a second time, so a
    // process that ends between the two reads is left out.
    for (const pid_t pid : test::ProcessIds()) {
        ProcessInfo info;
        if (ReadProcess(pid, info) && info.group == group && IsLive(pid))
            members.push_back(pid);
    }
    return members;
}

// Each case runs in a fresh folder, so the set of touched files shows which steps started: the
// failing step still ran its touch, but no later step did.
TEST(ProcessRunner, StepsRunInOrderUntilTheFirstFailureWhichIsReported) {
    struct Case {
        const char* name;
        std::vector<Args> steps; // "@" stands for the test's folder
        int status;
        std::set<std::string> ran;
    };
    const Args a{"/bin/sh", "-c", "touch @/a"};
    const Args b{"/bin/sh", "-c", "touch @/b"};
    const Args c{"/bin/sh", "-c", "touch @/c"};
    // A step killed by signal 9 reports 128 + 9, as a shell would. A program that cannot be
    // started reports kStartFailedStatus and stops the chain there. A chain with no steps succeeds
    // with 0.
    const Case cases[] = {
        {"every step succeeds", {a, b, c}, 0, {"a", "b", "c"}},
        {"second step exits 3", {a, {"/bin/sh", "-c", "touch @/b; exit 3"}, c}, 3, {"a", "b"}},
        {"first step killed by a signal",
         {{"/bin/sh", "-c", "touch @/a; kill -KILL $$"}, b},
         128 + 9,
         {"a"}},
        {"program missing", {a, {"@/no-such-encoder"}, c}, kStartFailedStatus, {"a"}},
        {"program not executable", {{"/etc/hostname"}, b}, kStartFailedStatus, {}},
        {"empty program", {{""}, b}, kStartFailedStatus, {}},
        {"no steps", {}, 0, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        test::TempDir folder;
        RowCommand command;
        // argv is a copy, because the case data is const and the "@" replacement has to change
        // each argument.
        for (Args argv : testCase.steps) {
            for (std::string& argument : argv)
                argument = In(folder, argument);
            command.Steps.push_back(Step(argv));
        }
        EXPECT_EQ(RunToTheEnd(command), testCase.status);
        EXPECT_EQ(FileNames(folder.Path()), testCase.ran);
    }
}

// The script records its own pid, its process group (field 5 of stat), where its descriptors 0 and
// 1 point, and whatever it reads from stdin.
TEST(ProcessRunner, AStepReadsNothingWritesNowhereLeadsItsOwnGroupAndIsReaped) {
    test::TempDir folder;
    // sh redirects in the shell itself; command substitutions see the step's own descriptors.
    const RowCommand command{
        {Script(In(folder, "echo $$ > @/pid; cut -d' ' -f5 /proc/$$/stat > @/group;"
                           " echo $(readlink /proc/$$/fd/0) $(readlink /proc/$$/fd/1) > @/fds;"
                           " cat > @/input; echo to stdout"))}};
    ASSERT_EQ(RunToTheEnd(command), 0);
    const pid_t pid = std::stoi(ReadText(folder.File("pid")));
    // The step's group id equals its own pid, so it leads a new group; that group differs from the
    // test's, so a signal sent to the step's group cannot reach the test.
    EXPECT_EQ(std::stoi(ReadText(folder.File("group"))), pid);
    EXPECT_NE(pid, ::getpgrp());
    // Both stdin and stdout are /dev/null: cat reads nothing and returns at once, and "echo to
    // stdout" goes nowhere.
    EXPECT_EQ(ReadText(folder.File("fds")), "/dev/null /dev/null\n");
    EXPECT_EQ(ReadText(folder.File("input")), "");
    // Once RunChain has returned, the step's /proc entry is gone, so it was reaped and left no
    // zombie.
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid)));
}

// In both cases the chain must return kCancelledStatus. In the first the group exits on SIGTERM;
// in the second it ignores SIGTERM, so only a SIGKILL can end it.
TEST(ProcessRunner, CancelEndsTheWholeGroupAtOnceAndNoFurtherStepStarts) {
    struct Case {
        const char* name;
        const char* prelude;
    };
    const Case cases[] = {
        {"the group ends on SIGTERM", ""},
        {"the group ignores SIGTERM and gets SIGKILL", "trap '' TERM; "},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        test::TempDir folder;
        // The step starts a grandchild, the way an encoder starts ffmpeg.
        const RowCommand command{
            {Script(
                 In(folder, std::string(testCase.prelude) +
                                "sleep 300 & echo $$ $! > @/ids.tmp && mv @/ids.tmp @/ids; wait")),
             Script(In(folder, "touch @/after"))}};
        ConversionStop stop;
        // RunChain blocks, so it runs on another thread while this thread waits for the ids file
        // and then cancels.
        auto running =
            std::async(std::launch::async, [&] { return RunChain(command, stop).Status; });
        // The ids are written to ids.tmp and then renamed, so once ids exists it holds both
        // numbers in full.
        ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(folder.File("ids")); }));
        std::istringstream ids(ReadText(folder.File("ids")));
        pid_t leader = 0;
        pid_t grandchild = 0;
        ids >> leader >> grandchild;
        ASSERT_TRUE(IsLive(leader));
        ASSERT_TRUE(IsLive(grandchild));

        // Cancel is called from a thread other than the one inside RunChain.
        stop.Cancel();

        EXPECT_EQ(running.get(), kCancelledStatus);
        // The leader is no longer live when RunChain returns, so the call waits for the step to
        // end rather than returning as soon as it signals.
        EXPECT_FALSE(IsLive(leader)); // the wait ended with the step, not before
        // The grandchild shares the leader's group, so the group's signal ends it too; the test
        // polls because its end may take a moment.
        EXPECT_TRUE(WaitUntil([&] { return LiveMembers(leader).empty(); }));
        EXPECT_FALSE(IsLive(grandchild));
        EXPECT_TRUE(WaitUntil([&] {
            return !std::filesystem::exists("/proc/" + std::to_string(leader));
        })) << "the step was not reaped";
        // The missing after file shows that the second step never started once the chain was
        // cancelled.
        EXPECT_FALSE(std::filesystem::exists(folder.File("after")));
    }
}

// A stop cancelled before RunChain makes it return kCancelledStatus without starting any step.
TEST(ProcessRunner, AStopRequestedBeforeAStepStartsRunsNothing) {
    test::TempDir folder;
    const RowCommand command{{Script(In(folder, "touch @/ran"))}};
    ConversionStop stop;
    stop.Cancel(); // between rows: no chain is running
    EXPECT_EQ(RunChain(command, stop).Status, kCancelledStatus);
    EXPECT_FALSE(std::filesystem::exists(folder.File("ran")));

    // The cancel belongs to its conversion: the next one runs.
    EXPECT_EQ(RunToTheEnd(command), 0);
    // RunToTheEnd uses a fresh ConversionStop, so the same command runs there: a cancel stays with
    // the stop it was made on.
    EXPECT_TRUE(std::filesystem::exists(folder.File("ran")));
}

// The encoder stand-in records its arguments, NUL-separated, one record per run.
std::vector<Args> RecordedRuns(const std::string& log) {
    // Each "STEP" entry starts a new run and every later entry is an argument of that run; entries
    // before the first STEP are dropped. Text after the last NUL is ignored, since every entry the
    // script writes ends in one.
    std::vector<Args> runs;
    const std::string text = ReadText(log);
    std::size_t start = 0;
    for (std::size_t end = text.find('\0'); end != std::string::npos;
         start = end + 1, end = text.find('\0', start)) {
        const std::string argument = text.substr(start, end - start);
        if (argument == "STEP")
            runs.emplace_back();
        else if (!runs.empty())
            runs.back().push_back(argument);
    }
    return runs;
}

// The source name holds quotes, backticks, $(...), &&, a newline, a semicolon and an unmatched
// quote. If any shell parsed it, a file such as backtick or semicolon would appear in the folder.
TEST(ProcessRunner, AHostileSourcePathReachesTheEncoderAsOneArgumentAndRunsNothingElse) {
    for (const std::string extension : {".avi", ".rm"}) {
        SCOPED_TRACE(extension);
        test::TempDir folder;
        const std::string encoder = folder.File("encoder");
        test::WriteFile(encoder, "#!/bin/sh\n{ printf 'STEP\\0'; for a in \"$@\"; do "
                                 "printf '%s\\0' \"$a\"; done; } >> '" +
                                     folder.File("argv.log") + "'\n");
        ASSERT_EQ(::chmod(encoder.c_str(), 0755), 0);
        const std::string source =
            In(folder, "-rf \"$HOME\" `touch @/backtick` $(touch @/dollar) \" && touch @/amp && "
                       "\"\n; touch @/semicolon 'x") +
            extension;
        const ConversionJob row{source, 1, 3, folder.File("M4V1.MP4")};
        // The same recording script is given for both programs, so every step BuildRowCommand
        // makes is logged.
        const RowCommand command =
            BuildRowCommand(row, EncodingSettings{}, {encoder, encoder}, folder.File("temp.avi"));

        EXPECT_EQ(RunToTheEnd(command), 0);

        const std::vector<Args> runs = RecordedRuns(folder.File("argv.log"));
        // Matching the run count to the step count shows every built step ran, and each recorded
        // argv equals that step's Arguments byte for byte.
        ASSERT_EQ(runs.size(), command.Steps.size());
        for (std::size_t i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i], command.Steps[i].Arguments);
        // The whole source path arrives as exactly one argument of the first step.
        EXPECT_EQ(std::count(runs[0].begin(), runs[0].end(), source), 1);
        // Only the script and its log are in the folder: no injected touch ran, and the recording
        // script created neither temp.avi nor the output file.
        EXPECT_EQ(FileNames(folder.Path()), (std::set<std::string>{"encoder", "argv.log"}));
    }
}

// A step that starts a grandchild the way an encoder starts ffmpeg, records the ids of both
// and waits; with ignoreTerm it shrugs off SIGTERM, so only the SIGKILL after the grace ends it.
CommandStep Encoder(const test::TempDir& folder, const std::string& name, bool ignoreTerm) {
    return Script(In(folder, std::string(ignoreTerm ? "trap '' TERM; " : "") +
                                 "sleep 300 & echo $$ $! > @/" + name + ".tmp && mv @/" + name +
                                 ".tmp @/" + name + "; wait"));
}

// Reads the leader and grandchild ids that the Encoder script wrote under the given name.
std::pair<pid_t, pid_t> Ids(const test::TempDir& folder, const std::string& name) {
    std::istringstream ids(ReadText(folder.File(name)));
    pid_t leader = 0;
    pid_t grandchild = 0;
    ids >> leader >> grandchild;
    return {leader, grandchild};
}

// Two chains share one ConversionStop, and the second ignores SIGTERM, so a single Cancel must end
// both groups, the second only by SIGKILL.
TEST(ProcessRunner, OneCancelEndsEveryChainRunningForTheConversion) {
    test::TempDir folder;
    const RowCommand first{{Encoder(folder, "first", false), Script(In(folder, "touch @/after1"))}};
    const RowCommand second{
        {Encoder(folder, "second", true), Script(In(folder, "touch @/after2"))}};
    ConversionStop stop;
    auto runningFirst = std::async(std::launch::async, [&] { return RunChain(first, stop); });
    auto runningSecond = std::async(std::launch::async, [&] { return RunChain(second, stop); });
    ASSERT_TRUE(WaitUntil([&] {
        return std::filesystem::exists(folder.File("first")) &&
               std::filesystem::exists(folder.File("second"));
    }));
    std::vector<pid_t> processes;
    for (const auto& [leader, grandchild] : {Ids(folder, "first"), Ids(folder, "second")}) {
        ASSERT_TRUE(IsLive(leader));
        ASSERT_TRUE(IsLive(grandchild));
        processes.insert(processes.end(), {leader, grandchild});
    }

    stop.Cancel();

    // Each chain reports the cancel at step 0, the step that was running, with the status
    // kCancelledStatus and the reason "cancelled".
    for (auto* running : {&runningFirst, &runningSecond}) {
        const ChainResult result = running->get();
        EXPECT_TRUE(result.Cancelled());
        EXPECT_EQ(result.Status, kCancelledStatus);
        EXPECT_EQ(result.FailedStep, 0u);
        EXPECT_EQ(result.Reason(), "cancelled");
    }
    // The stop stays cancelled after the chains return.
    EXPECT_TRUE(stop.Cancelled());
    for (const pid_t pid : processes) {
        EXPECT_TRUE(WaitUntil([&] {
            return !std::filesystem::exists("/proc/" + std::to_string(pid));
        })) << pid
            << " is left";
    }
    // Neither after1 nor after2 exists, so no second step started in either chain.
    EXPECT_EQ(FileNames(folder.Path()), (std::set<std::string>{"first", "second"}));

    // A chain that starts after the cancel runs nothing.
    EXPECT_TRUE(RunChain(first, stop).Cancelled());
    EXPECT_FALSE(std::filesystem::exists(folder.File("after1")));
}

TEST(ProcessRunner, AFailedStepKeepsTheEndOfItsErrorOutputAndSaysWhy) {
    struct Case {
        const char* name;
        std::string script; // the second step; "@" stands for the test's folder
        int status;
        std::string reason;
    };
    // The first case writes 20000 'x' bytes, a line break and then the program's own line; the
    // expected reason is that line without the program name and its ": ". With no error output at
    // all, the reason falls back to the exit status. A signal is named, and the "half a line"
    // written before it does not become the reason.
    const Case cases[] = {
        {"an encoder's reason line",
         "head -c 20000 /dev/zero | tr '\\0' x >&2; echo >&2;"
         " echo 'msavcoder.exe: output file @/M4V1.MP4 already exists' >&2; exit 1",
         1, "output file @/M4V1.MP4 already exists"},
        {"nothing said", "exit 3", 3, "exit status 3"},
        {"a signal", "echo 'half a line' >&2; kill -KILL $$", 128 + 9, "ended by signal SIGKILL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        // The encoder stands in under its own name, so the reason leaves that name out.
        const std::string encoder = folder.File("msavcoder.exe");
        test::WriteFile(encoder, "#!/bin/sh\n" + In(folder, c.script) + "\n");
        ASSERT_EQ(::chmod(encoder.c_str(), 0755), 0);
        // The first step writes to stderr but succeeds. Only the failed step, index 1, is
        // reported, together with its program's path, and the third step never runs.
        const RowCommand command{
            {Script("echo fine >&2"), Step({encoder}), Script(In(folder, "touch @/after"))}};
        ConversionStop stop;
        const ChainResult result = RunChain(command, stop);
        EXPECT_EQ(result.Status, c.status);
        EXPECT_FALSE(result.Cancelled());
        EXPECT_EQ(result.FailedStep, 1u);
        EXPECT_EQ(result.FailedProgram, encoder);
        EXPECT_EQ(result.Reason(), In(folder, c.reason));
        // ErrorOutput never exceeds kKeptErrorOutput bytes.
        EXPECT_LE(result.ErrorOutput.size(), kKeptErrorOutput);
        EXPECT_FALSE(std::filesystem::exists(folder.File("after")));
    }
    // The whole 20 KB never reaches the caller: only its last 8 KB.
    test::TempDir folder;
    const RowCommand noisy{
        {Script("head -c 20000 /dev/zero | tr '\\0' x >&2; echo end >&2; exit 1")}};
    ConversionStop stop;
    const ChainResult result = RunChain(noisy, stop);
    // The last kKeptErrorOutput bytes are kept: "end\n" takes 4 of them, and the rest is the tail
    // of the 'x' run.
    EXPECT_EQ(result.ErrorOutput, std::string(kKeptErrorOutput - 4, 'x') + "end\n");

    // A program that does not exist fails to start, and the reason names its path and the system's
    // error text.
    const RowCommand missing{{Step({folder.File("none")})}};
    const ChainResult notStarted = RunChain(missing, stop);
    EXPECT_EQ(notStarted.Status, kStartFailedStatus);
    EXPECT_EQ(notStarted.Reason(),
              "could not start " + folder.File("none") + ": No such file or directory");
}

// A step reports "done total" lines on descriptor 3. Each step's share of the row fraction is
// weighted by its Kind, and only reports that raise the fraction reach the callback.
TEST(ProcessRunner, AStepsProgressReportsRiseAsTheRowsFraction) {
    test::TempDir folder;
    // The encode weighs 1, the thumbnail 0.02.
    CommandStep encode = Script(
        In(folder, "ls -l /proc/$$/fd > @/descriptors; echo $POCKETREEL_PROGRESS_FD > @/variable;"
                   " printf '1 4\\n' >&3; printf 'no report\\n3 4\\n' >&3; printf '2 4\\n' >&3"));
    encode.Kind = StepKind::Encode;
    CommandStep thumbnail = Script("printf '1 2\\n' >&3");
    thumbnail.Kind = StepKind::Thumbnail;
    const RowCommand command{{encode, thumbnail}};
    std::vector<std::pair<std::size_t, double>> heard;
    ConversionStop stop;
    const ChainResult result = RunChain(command, stop, [&](const ChainProgress& progress) {
        heard.emplace_back(progress.Step, progress.RowFraction);
    });
    ASSERT_TRUE(result.Succeeded());
    // The total weight is 1.02. Step 0 is heard at 0 when it starts. "1 4" then gives 0.25/1.02
    // and "3 4" gives 0.75/1.02; the line "no report" is skipped, and "2 4" would lower the
    // fraction, so it is not heard. Step 1 starts at 1/1.02, its "1 2" adds 0.02 × 0.5 = 0.01, and
    // the chain's end reports 1.
    const std::vector<std::pair<std::size_t, double>> expected = {
        {0, 0},        {0, 0.25 / 1.02},       {0, 0.75 / 1.02}, // "2 4" is no rise
        {1, 1 / 1.02}, {1, (1 + 0.01) / 1.02}, {1, 1},
    };
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].first, expected[i].first) << i;
        EXPECT_NEAR(heard[i].second, expected[i].second, 1e-12) << i;
    }
    // The progress pipe is the one descriptor a step gets beyond its standard three (sh
    // keeps a copy of its stdin of its own, and has the listing's file open while it lists).
    EXPECT_EQ(ReadText(folder.File("variable")), "3\n");
    std::map<int, std::string> descriptors;
    std::istringstream listing(ReadText(folder.File("descriptors")));
    for (std::string line; std::getline(listing, line);) {
        const std::size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        // An ls -l line ends in "N -> target"; the descriptor number is the word just before the
        // arrow.
        const std::size_t number = line.rfind(' ', arrow - 1) + 1;
        const std::string target = line.substr(arrow + 4);
        // Entries for /dev/null, stdin among them, are dropped. Pipe targets, whose text carries
        // an inode number, are reduced to "pipe", so the expected map holds no varying numbers.
        if (target != "/dev/null")
            descriptors[std::stoi(line.substr(number, arrow - number))] =
                target.starts_with("pipe:") ? "pipe" : target;
    }
    // Descriptor 1 is the listing's own file, 2 the pipe that collects error output, and 3 the
    // progress pipe.
    EXPECT_EQ(descriptors, (std::map<int, std::string>{
                               {1, folder.File("descriptors")}, {2, "pipe"}, {3, "pipe"}}));
}

} // namespace
} // namespace pocketreel
