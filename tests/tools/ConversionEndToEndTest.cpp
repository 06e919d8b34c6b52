// A row's command line as the worker runs it: BuildRowCommand composes the steps, RunChain
// runs them, the front-ends do the work with the real ffmpeg.

#include "ProcessRunner.h"
#include "PspChecks.h"
#include "RowCommand.h"
#include "TestSupport.h"
#include "TimeText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace pocketreel::test {
namespace {

// Paths of the two front-end programs in the build folder, shared by every row built below.
const EncoderTools kTools{BinPath("msavcoder.exe"), BinPath("msavcoder2.exe")};

// A chain of a conversion of its own, run to its end.
int RunToTheEnd(const RowCommand& command) {
    // A fresh stop that nothing here cancels, so the chain runs until it ends.
    ConversionStop stop;
    return RunChain(command, stop).Status;
}

// A custom profile with fixed bit rates and volume; only the resolution, frame-rate and channel
// indices differ between cases.
EncodingSettings Settings(int resolution, int frameRate, int channels) {
    EncodingSettings settings;
    settings.ProfileIndex = kCustomProfile;
    settings.ResolutionIndex = resolution;
    settings.FrameRateIndex = frameRate;
    settings.ChannelsIndex = channels;
    settings.VideoKbps = 450;
    settings.AudioKbps = 48;
    settings.Volume = 100;
    return settings;
}

// title: the source's file name without its extension.
PspExpectation Expect(const EncodingSettings& settings, double seconds, const std::string& title) {
    // kSizes is indexed by ResolutionIndex, so indices 0 to 3 mean 320x240, 368x208, 400x192 and
    // 480x272; Settings(2, 1, 1) expects 400x192 at 30000/1001 with two channels.
    constexpr int kSizes[][2] = {{320, 240}, {368, 208}, {400, 192}, {480, 272}};
    PspExpectation expected;
    expected.title = title;
    expected.avc = settings.ResolutionIndex == kAvcResolution;
    expected.width = kSizes[settings.ResolutionIndex][0];
    expected.height = kSizes[settings.ResolutionIndex][1];
    // Frame-rate index 1 means 30000/1001 and any other 15000/1001; channel index 0 expects one
    // channel, 1 expects two.
    expected.frameRate = settings.FrameRateIndex == 1 ? "30000/1001" : "15000/1001";
    expected.channels = settings.ChannelsIndex + 1;
    expected.seconds = seconds;
    return expected;
}

TEST(ConversionEndToEnd, ARowOfEveryListedContainerBecomesAPspVideoAndItsThumbnail) {
    struct Case {
        const char* name;
        const char* extension;
        bool audio;
        EncodingSettings settings;
    };
    const Case cases[] = {
        {"avi", ".avi", true, Settings(0, 1, 1)},
        {"mpeg", ".mpeg", true, Settings(1, 0, 0)},
        {"mpg", ".mpg", true, Settings(2, 1, 1)},
        {"asf", ".asf", true, Settings(0, 0, 1)},
        {"wmv", ".wmv", true, Settings(1, 1, 0)},
        {"mov", ".mov", true, Settings(2, 1, 1)},
        {"rm (through the pre-pass)", ".rm", true, Settings(1, 1, 1)},
        {"avi without sound", ".avi", false, Settings(0, 1, 0)},
        {"avi as AVC", ".avi", true, Settings(kAvcResolution, 1, 1)},
        {"rm as AVC, through the pre-pass", ".rm", true, Settings(kAvcResolution, 0, 0)},
    };
    // Each case gets its own folder, so one case's temp.avi or output cannot be seen by the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder; // also where the pre-pass writes temp.avi
        const std::string source = folder.File(std::string("my clip") + c.extension);
        // A 4 s clip converted from 1 s to 3 s gives the 2 s span passed to Expect below.
        ASSERT_TRUE(MakeClip(source, {.seconds = 4, .audio = c.audio}));
        const std::string output =
            folder.File(PspVideoName(7, VideoKindOf(c.settings.ResolutionIndex)));
        const ConversionJob row{source, 1, 3, output};
        const RowCommand command =
            BuildRowCommand(row, c.settings, kTools, folder.File("temp.avi"));

        // On failure the command's text is printed beside the status.
        EXPECT_EQ(RunToTheEnd(command), 0) << command.Text();

        ExpectPspVideo(row.Output, Expect(c.settings, 2, "my clip"));
        ExpectThumbnail(ThumbnailPath(row.Output));
        // After a successful row no temporary file may be left in the folder.
        EXPECT_EQ(TemporaryFiles(folder.Path()), std::set<std::string>{});
    }
}

TEST(ConversionEndToEnd, ACancelledStepLeavesNothingAtTheOutputPath) {
    TempDir folder;
    const std::string source = folder.File("long.avi");
    // A 60 s clip at 640x360 keeps the encode busy long enough for the cancel to land in the
    // middle of a step.
    ASSERT_TRUE(MakeClip(source, {.seconds = 60, .width = 640, .height = 360}));
    const ConversionJob row{source, 0, 60, folder.File("M4V1.MP4")};
    const RowCommand command =
        BuildRowCommand(row, Settings(0, 1, 1), kTools, folder.File("temp.avi"));

    ConversionStop stop;
    // The chain runs on another thread so this thread can watch the folder and cancel it.
    auto running = std::async(std::launch::async, [&] { return RunChain(command, stop).Status; });
    // A temporary file appearing in the folder is taken as the sign that the encode step is
    // writing; the test stops if none appears within WaitUntil's 20 s.
    ASSERT_TRUE(WaitUntil([&] { return !TemporaryFiles(folder.Path()).empty(); }))
        << "the encode step never started";
    stop.Cancel();

    // get waits for the chain to return, which must be with kCancelledStatus.
    EXPECT_EQ(running.get(), kCancelledStatus);
    // Only a front-end that ended on SIGTERM, not on the later SIGKILL, removes its
    // temporary file.
    EXPECT_EQ(FileNames(folder.Path()), std::set<std::string>{"long.avi"});
}

TEST(ConversionEndToEnd, ASourceThatIsNotAVideoFailsWithNothingWritten) {
    struct Case {
        const char* name;
        const char* fileName;
    };
    const Case cases[] = {{"text named .avi", "notes.avi"}, {"text named .rm", "notes.rm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string source = folder.File(c.fileName);
        WriteFile(source, "not a video\n");
        const ConversionJob row{source, 0, 2, folder.File("M4V1.MP4")};

        // Text named .avi and text named .rm must both give a nonzero status.
        EXPECT_NE(
            RunToTheEnd(BuildRowCommand(row, Settings(0, 1, 1), kTools, folder.File("temp.avi"))),
            0);

        // Nothing may remain beside the source: no output and no temp.avi.
        EXPECT_EQ(FileNames(folder.Path()), std::set<std::string>{c.fileName});
    }
}

TEST(ConversionEndToEnd, TheRowsProgressRisesWithTheRealEncodeAndReachesTheEnd) {
    // The same checks run for an .avi row and for a .rm row.
    for (const std::string extension : {".avi", ".rm"}) {
        SCOPED_TRACE(extension);
        TempDir folder;
        const std::string source = folder.File("clip" + extension);
        ASSERT_TRUE(MakeClip(source, {.seconds = 30, .width = 640, .height = 360}));
        // Begin 5 and end 25 take a 20 s span from the 30 s clip, the length given to Expect
        // below.
        const ConversionJob row{source, 5, 25, folder.File("M4V1.MP4")};
        const RowCommand command =
            BuildRowCommand(row, Settings(0, 1, 1), kTools, folder.File("temp.avi"));
        std::vector<ChainProgress> heard;
        ConversionStop stop;

        const ChainResult result = RunChain(
            command, stop, [&](const ChainProgress& progress) { heard.push_back(progress); });

        ASSERT_TRUE(result.Succeeded()) << result.Reason();
        ASSERT_FALSE(heard.empty());
        std::set<std::size_t> stepsHeard;
        int between = 0;
        for (std::size_t i = 0; i < heard.size(); ++i) {
            stepsHeard.insert(heard[i].Step);
            if (i > 0) {
                // The row's fraction must rise strictly with every report, across step boundaries
                // too.
                EXPECT_GT(heard[i].RowFraction, heard[i - 1].RowFraction);
            }
            // Reports from inside a step, not only its start and end.
            if (heard[i].StepFraction > 0 && heard[i].StepFraction < 1)
                ++between;
        }
        EXPECT_GE(between, 2);
        // Every step of the command must report at least once, and the last report must be exactly
        // 1.
        EXPECT_EQ(stepsHeard.size(), command.Steps.size());
        EXPECT_EQ(heard.back().RowFraction, 1);
        ExpectPspVideo(row.Output, Expect(Settings(0, 1, 1), 20, "clip"));
    }
}

TEST(ConversionEndToEnd, AFailedRowSaysWhyAndAnEarlierVideoSurvives) {
    TempDir folder;
    const std::string clip = folder.File("clip.avi");
    ASSERT_TRUE(MakeClip(clip, {.seconds = 2}));
    const std::string pipe = folder.File("pipe.avi");
    // A FIFO stands in the source's place; mode 0600 gives only the owner read and write.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    WriteFile(folder.File("notes.avi"), "not a video\n");
    // A file already at M4V1.MP4 plays an earlier conversion that the first case must not
    // overwrite.
    WriteFile(folder.File("M4V1.MP4"), "an earlier conversion");
    struct Case {
        const char* name;
        std::string source;
        std::string output;
        std::string reason; // its start
    };
    const Case cases[] = {
        {"the video exists", clip, folder.File("M4V1.MP4"),
         "output file " + folder.File("M4V1.MP4") + " already exists"},
        {"a named pipe", pipe, folder.File("M4V2.MP4"),
         pipe + " is a named pipe, not a video file"},
        {"not a video", folder.File("notes.avi"), folder.File("M4V3.MP4"),
         "ffmpeg failed (exit status 1): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConversionJob row{c.source, 0, 1, c.output};
        ConversionStop stop;
        const ChainResult result = RunChain(
            BuildRowCommand(row, Settings(0, 1, 1), kTools, folder.File("temp.avi")), stop);
        // Every case must fail at the first step with status 1.
        EXPECT_EQ(result.Status, 1);
        EXPECT_EQ(result.FailedStep, 0u);
        // rfind from position 0 only matches at the start, so this checks that the reason begins
        // with c.reason; for ffmpeg only the prefix before its own message is fixed.
        EXPECT_EQ(result.Reason().rfind(c.reason, 0), 0u) << result.Reason();
    }
    // The earlier video keeps its content, and no new output or temp.avi joins the folder's files.
    EXPECT_EQ(ReadBytes(folder.File("M4V1.MP4")), "an earlier conversion");
    EXPECT_EQ(FileNames(folder.Path()),
              (std::set<std::string>{"clip.avi", "pipe.avi", "notes.avi", "M4V1.MP4"}));
}

TEST(ConversionEndToEnd, TwoRowsConvertAtOnceAndOneCancelEndsBothLeavingNothing) {
    // Each row in a folder of its own, which also holds its temp.avi.
    TempDir first;
    TempDir second;
    const ConversionJob rows[] = {
        {first.File("long.avi"), 0, 60, first.File("M4V1.MP4")},
        {second.File("long.rm"), 0, 60, second.File("M4V2.MP4")},
    };
    // folders[i] pairs with rows[i], so each chain writes its temp.avi into its own row's folder.
    const TempDir* folders[] = {&first, &second};
    for (const ConversionJob& row : rows)
        ASSERT_TRUE(MakeClip(row.Source, {.seconds = 60, .width = 640, .height = 360}));
    // One stop is shared by both chains, so a single Cancel reaches both.
    ConversionStop stop;
    std::vector<std::future<ChainResult>> running;
    for (int i = 0; i < 2; ++i) {
        // i is captured by value since the loop variable changes before the thread reads it; rows,
        // folders and stop are captured by reference and outlive the get calls below.
        running.push_back(std::async(std::launch::async, [&, i] {
            return RunChain(
                BuildRowCommand(rows[i], Settings(0, 1, 1), kTools, folders[i]->File("temp.avi")),
                stop);
        }));
    }
    // Both encoders write at the same time.
    ASSERT_TRUE(WaitUntil([&] {
        return !TemporaryFiles(first.Path()).empty() && !TemporaryFiles(second.Path()).empty();
    }));
    // Each folder's path appears in the command lines of the processes working on that row, so
    // ProcessesNaming finds them whatever their parent.
    std::vector<int> processes = ProcessesNaming(first.Path());
    const std::vector<int> more = ProcessesNaming(second.Path());
    processes.insert(processes.end(), more.begin(), more.end());
    EXPECT_GE(processes.size(), 4u); // a front-end and its ffmpeg for each row

    stop.Cancel();

    // get waits for each chain, so both have returned before the process check.
    for (auto& chain : running)
        EXPECT_TRUE(chain.get().Cancelled());
    // Every front-end, ffmpeg and ffprobe of both rows has ended.
    EXPECT_TRUE(WaitUntil([&] {
        return ProcessesNaming(first.Path()).empty() && ProcessesNaming(second.Path()).empty();
    }));
    EXPECT_EQ(FileNames(first.Path()), std::set<std::string>{"long.avi"});
    EXPECT_EQ(FileNames(second.Path()), std::set<std::string>{"long.rm"});
}

TEST(ConversionEndToEnd, SoundThatEndsEarlyOrIsEmptyIsPaddedSoTheRowConvertsItsWholeSpan) {
    struct Case {
        const char* name;
        const char* extension;
        double soundSeconds; // of 10 s of picture; 0: a track without a single packet
        std::int64_t begin;
        std::int64_t end;
    };
    // Sound of 3 s against the span 5 to 9 leaves no sound at all in its 4 s; against 0 to 10 only
    // the first 3 s have sound.
    const Case cases[] = {
        {"sound ends before the span begins", ".avi", 3, 5, 9},
        {"sound ends inside the span", ".avi", 3, 0, 10},
        {"a sound track without packets", ".avi", 0, 2, 8},
        {"RealMedia, sound ends inside the span", ".rm", 3, 1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        const std::string source = folder.File(std::string("clip") + c.extension);
        // audioSeconds 0 makes a track without packets; 3 makes one that ends 7 s before the
        // picture.
        ASSERT_TRUE(MakeClip(source, {.seconds = 10, .audioSeconds = c.soundSeconds}));
        const ConversionJob row{source, c.begin, c.end, folder.File("M4V1.MP4")};
        // The row's length in seconds, e.g. 8 - 2 = 6 for the track without packets.
        const auto span = static_cast<double>(c.end - c.begin);
        ConversionStop stop;

        const ChainResult result = RunChain(
            BuildRowCommand(row, Settings(0, 1, 1), kTools, folder.File("temp.avi")), stop);

        ASSERT_TRUE(result.Succeeded()) << result.Reason();
        ExpectPspVideo(row.Output, Expect(Settings(0, 1, 1), span, "clip"));
        // The sound must last the whole span to within 0.1 s, so it must be filled out where the
        // source has none.
        EXPECT_NEAR(Number(Probe(row.Output), "audio.duration"), span, 0.1);
        ExpectThumbnail(ThumbnailPath(row.Output));
    }
}

} // namespace
} // namespace pocketreel::test
