// The encoder front-ends, run as the row command lines run them: each argument exactly as
// the command line text splits (paths as one argument, "-vsync" with the value "-async").

#include "PspChecks.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace pocketreel::test {
namespace {

using Args = std::vector<std::string>;

const std::string kEncoder = BinPath("msavcoder.exe");
const std::string kPrePassEncoder = BinPath("msavcoder2.exe");

struct Settings {
    std::string size = "320x240"; // "W:H" for a RealMedia row
    std::string rate = "29.97";
    std::string channels = "2";
};

// The blank-separated words of text.
Args Words(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), {}};
}

void Append(Args& args, const Args& more) {
    args.insert(args.end(), more.begin(), more.end());
}

// The encode step; begin empty for a RealMedia row (the pre-pass has cut the span).
Args EncodeStep(const std::string& input, const std::string& output, const Settings& s,
                const std::string& begin = "00:00:01", const std::string& duration = "00:00:02") {
    Args args = {kEncoder, "-i", input};
    Append(args, Words("-vcodec xvid -vsync -async -aspect 16:9"));
    if (!begin.empty())
        Append(args, {"-ss", begin, "-t", duration});
    Append(args, {"-s", s.size, "-r", s.rate, "-ac", s.channels});
    Append(args, Words("-b 450k -ab 48k -vol 100 -title Pelmorin-Soft -ar 24000 -acodec aac"
                       " -f psp -y"));
    args.push_back(output);
    return args;
}

Args ThumbnailStep(const std::string& input, const std::string& thumbnail,
                   const std::string& begin = "00:00:01") {
    Args args = {kEncoder, "-i", input};
    Append(args, Words("-y -f image2 -vframes 1 -an -s 160x120"));
    Append(args, {"-ss", begin, thumbnail});
    return args;
}

Args PrePassStep(const std::string& source, const std::string& temp, const Settings& s,
                 const std::string& begin = "00:00:01", const std::string& duration = "00:00:02") {
    Args args = {kPrePassEncoder, "-vf",    "scale=" + s.size, "-ss", begin,
                 "-endpos",       duration, "-ofps",           s.rate};
    Append(args, Words("-srate 24000 -oac mp3lame -lameopts mode=0:cbr:br=128 -ovc lavc"
                       " -ffourcc DX50 -lavcopts vcodec=mpeg4:vhq:vbitrate=450"));
    Append(args, {source, "-o", temp});
    return args;
}

PspExpectation Expect(const Settings& s, double seconds) {
    PspExpectation expected;
    const std::size_t separator = s.size.find_first_of("x:");
    expected.width = std::stoi(s.size.substr(0, separator));
    expected.height = std::stoi(s.size.substr(separator + 1));
    expected.frameRate = s.rate == "29.97" ? "30000/1001" : "15000/1001";
    expected.channels = std::stoi(s.channels);
    expected.seconds = seconds;
    return expected;
}

void ExpectRuns(const Args& step) {
    const ProcessResult result = RunProgram(step);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
}

TEST(FrontEnds, EveryListedContainerBecomesAPspVideoAndAThumbnail) {
    struct Case {
        const char* name;
        const char* extension;
        bool audio;
        Settings settings;
    };
    const Case cases[] = {
        {"avi", ".avi", true, {"320x240", "29.97", "2"}},
        {"mpeg", ".mpeg", true, {"368x208", "14.985", "1"}},
        {"mpg", ".mpg", true, {"400x192", "29.97", "2"}},
        {"asf, size with a colon", ".asf", true, {"320:240", "14.985", "2"}},
        {"wmv", ".wmv", true, {"368x208", "29.97", "1"}},
        {"mov", ".mov", true, {"400:192", "29.97", "2"}},
        {"mov without sound", ".mov", false, {"320x240", "29.97", "1"}},
        {"rm through the pre-pass", ".rm", true, {"368:208", "29.97", "2"}},
        {"rm without sound", ".rm", false, {"320:240", "14.985", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string source = folder.File(std::string("source") + c.extension);
        ASSERT_TRUE(MakeClip(source, {.seconds = 4, .audio = c.audio}));
        const std::string output = folder.File("M4V1.MP4");
        const std::string thumbnail = folder.File("M4V1.THM");
        if (std::string(c.extension) == ".rm") {
            const std::string temp = folder.File("temp.avi");
            ExpectRuns(PrePassStep(source, temp, c.settings));
            ExpectRuns(EncodeStep(temp, output, c.settings, ""));
            ExpectRuns(ThumbnailStep(temp, thumbnail, "00:00:00"));
        } else {
            ExpectRuns(EncodeStep(source, output, c.settings));
            ExpectRuns(ThumbnailStep(source, thumbnail));
        }
        ExpectPspVideo(output, Expect(c.settings, 2));
        ExpectThumbnail(thumbnail);
        EXPECT_EQ(TemporaryFiles(folder.Path()), std::set<std::string>{});
    }
}

TEST(FrontEnds, ThumbnailIsTheExactFrameAtTheBeginTimeOfAnMpegStream) {
    // Seeking an MPEG program stream by time alone lands a few frames off at 5 s here.
    TempDir folder;
    const std::string source = folder.File("source.mpg");
    ASSERT_TRUE(MakeClip(source, {.seconds = 8}));
    ExpectRuns(ThumbnailStep(source, folder.File("M4V1.THM"), "00:00:05"));
    // The reference decodes from the start and drops frames up to 5 s: slow but exact.
    const ProcessResult reference = RunProgram({"ffmpeg",
                                                "-nostdin",
                                                "-v",
                                                "error",
                                                "-i",
                                                source,
                                                "-ss",
                                                "5",
                                                "-map",
                                                "0:v:0",
                                                "-frames:v",
                                                "1",
                                                "-vf",
                                                "scale=160:120,setsar=1",
                                                "-c:v",
                                                "mjpeg",
                                                "-pix_fmt",
                                                "yuvj420p",
                                                "-update",
                                                "1",
                                                "-f",
                                                "image2",
                                                folder.File("reference.jpg")});
    ASSERT_EQ(reference.exitCode, 0) << reference.output;
    EXPECT_TRUE(ReadBytes(folder.File("M4V1.THM")) == ReadBytes(folder.File("reference.jpg")));
}

TEST(FrontEnds, RefusedCommandsAndFailedConversionsSayWhyInOneLineAndLeaveNothing) {
    struct Case {
        const char* name;
        std::function<Args(const std::string& source, const std::string& target)> step;
        int status;
        std::string line;
    };
    const Settings s;
    const auto withArgs = [](Args args, std::size_t at, const Args& replacement) {
        args.erase(args.begin() + static_cast<long>(at), args.begin() + static_cast<long>(at) + 2);
        args.insert(args.begin() + static_cast<long>(at), replacement.begin(), replacement.end());
        return args;
    };
    // In EncodeStep: 3 "-vcodec", 13 "-s"; the target is last.
    const Case cases[] = {
        {"an unknown option",
         [&](auto src, auto out) {
             return withArgs(EncodeStep(src, out, s), 3, {"-foo", "xvid"});
         },
         2, "msavcoder.exe: unknown option -foo"},
        {"a missing value",
         [&](auto src, auto out) {
             Args args = EncodeStep(src, out, s);
             args.push_back("-b");
             return args;
         },
         2, "msavcoder.exe: missing value for -b"},
        {"an empty setting (index out of range)",
         [&](auto src, auto out) { return withArgs(EncodeStep(src, out, s), 13, {"-s"}); }, 2,
         "msavcoder.exe: invalid value '-r' for -s"},
        {"a codec it does not know",
         [&](auto src, auto out) {
             return withArgs(EncodeStep(src, out, s), 3, {"-vcodec", "h264"});
         },
         2, "msavcoder.exe: invalid value 'h264' for -vcodec"},
        {"a thumbnail option in the encode step",
         [&](auto src, auto out) { return withArgs(EncodeStep(src, out, s), 3, {"-an"}); }, 2,
         "msavcoder.exe: option -an does not apply to -f psp"},
        {"a pre-pass suboption it does not know",
         [&](auto src, auto out) {
             Args args = PrePassStep(src, out, s);
             args[20] = "vcodec=mpeg4:vqmin=2";
             return args;
         },
         2, "msavcoder2.exe: unknown -lavcopts suboption 'vqmin'"},
        {"a source that is not a video",
         [&](auto, auto out) { return EncodeStep(out + ".txt", out, s); }, 1,
         "msavcoder.exe: ffmpeg failed (exit status 1): "},
        {"a thumbnail of a source that is not a video",
         [&](auto, auto out) { return ThumbnailStep(out + ".txt", out); }, 1,
         "msavcoder.exe: ffmpeg failed (exit status 1): "},
        {"a pre-pass of a source that is not a video",
         [&](auto, auto out) { return PrePassStep(out + ".txt", out, s); }, 1,
         "msavcoder2.exe: ffmpeg failed (exit status 1): "},
        {"a span after the end of the source",
         [&](auto src, auto out) { return EncodeStep(src, out, s, "00:00:30"); }, 1,
         "msavcoder.exe: ffmpeg failed (exit status 1): "},
        {"a missing source", [&](auto src, auto out) { return EncodeStep(src + "x", out, s); }, 1,
         "msavcoder.exe: ffmpeg failed (exit status 1): "},
    };
    TempDir sources;
    const std::string source = sources.File("source.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 2}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string target = folder.File("M4V1.MP4");
        WriteFile(target + ".txt", "These are not the pictures you are looking for.\n");
        const ProcessResult result = RunProgram(c.step(source, target));
        EXPECT_EQ(result.exitCode, c.status);
        EXPECT_EQ(result.output.rfind(c.line, 0), 0u) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
        EXPECT_EQ(FileNames(folder.Path()), std::set<std::string>{"M4V1.MP4.txt"});
    }
}

TEST(FrontEnds, PercentDashAndProtocolLikeNamesAreOnlyNames) {
    TempDir folder;
    const std::string source = folder.File("-pipe:clip%d.avi");
    const std::string realMedia = folder.File("concat:%03d.rm");
    const std::string output = folder.File("-M4V%d.MP4");
    const std::string thumbnail = folder.File("pipe:%d.THM");
    const std::string temp = folder.File("%s-temp.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 3}));
    ASSERT_TRUE(MakeClip(realMedia, {.seconds = 3}));
    const Settings s;
    ExpectRuns(EncodeStep(source, output, s));
    ExpectRuns(ThumbnailStep(source, thumbnail));
    ExpectRuns(PrePassStep(realMedia, temp, {"320:240", "29.97", "2"}));
    ExpectPspVideo(output, Expect(s, 2));
    ExpectThumbnail(thumbnail);
    EXPECT_EQ(FileNames(folder.Path()),
              (std::set<std::string>{"-pipe:clip%d.avi", "concat:%03d.rm", "-M4V%d.MP4",
                                     "pipe:%d.THM", "%s-temp.avi"}));
}

pid_t Start(const Args& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// The children of a process, from the parent field of /proc/<pid>/stat.
std::vector<pid_t> Children(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = ReadBytes(entry.path().string() + "/stat");
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream fields(stat.substr(nameEnd + 1));
        char state = 0;
        pid_t parentOfEntry = 0;
        fields >> state >> parentOfEntry;
        if (parentOfEntry == parent)
            children.push_back(std::stoi(name));
    }
    return children;
}

bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(FrontEnds, TerminationStopsFfmpegRemovesTheTemporaryFileAndKeepsThePreviousTarget) {
    TempDir folder;
    const std::string source = folder.File("long.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 60, .width = 640, .height = 360}));
    const std::string target = folder.File("M4V1.MP4");
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        WriteFile(target, "the previous conversion");
        const pid_t pid = Start(EncodeStep(source, target, {}, "00:00:00", "00:01:00"));
        ASSERT_GT(pid, 0);
        pid_t ffmpeg = 0;
        ASSERT_TRUE(WaitUntil([&] {
            const auto children = Children(pid);
            ffmpeg = children.empty() ? 0 : children.front();
            return ffmpeg != 0 && !TemporaryFiles(folder.Path()).empty();
        }));
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(ffmpeg)));
        EXPECT_EQ(ReadBytes(target), "the previous conversion");
        EXPECT_EQ(FileNames(folder.Path()), (std::set<std::string>{"long.avi", "M4V1.MP4"}));
    }
}

TEST(FrontEnds, TemporaryFilesLeftByAnEndedRunForTheTargetAreRemoved) {
    TempDir folder;
    const std::string source = folder.File("source.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 2}));
    // A process id that no longer runs, and one that does (a run still writing).
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const auto part = [](const std::string& name, pid_t pid) {
        return "." + name + ".pocketreel-" + std::to_string(pid) + ".part";
    };
    WriteFile(folder.File(part("M4V1.MP4", ended)), "crashed");
    WriteFile(folder.File(part("M4V1.MP4", ::getpid())), "still being written");
    WriteFile(folder.File(part("M4V2.MP4", ended)), "another target's");
    ExpectRuns(EncodeStep(source, folder.File("M4V1.MP4"), {}, "00:00:00", "00:00:01"));
    EXPECT_EQ(FileNames(folder.Path()),
              (std::set<std::string>{"source.avi", "M4V1.MP4", part("M4V1.MP4", ::getpid()),
                                     part("M4V2.MP4", ended)}));
}

} // namespace
} // namespace pocketreel::test
