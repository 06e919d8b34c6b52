// A row's command line as the worker runs it: BuildRowCommand composes the steps, RunHidden
// runs them, the front-ends do the work with the real ffmpeg.

#include "ProcessRunner.h"
#include "PspChecks.h"
#include "RowCommand.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

namespace pocketreel::test {
namespace {

const EncoderTools kTools{BinPath("msavcoder.exe"), BinPath("msavcoder2.exe")};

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

PspExpectation Expect(const EncodingSettings& settings, double seconds) {
    constexpr int kSizes[][2] = {{320, 240}, {368, 208}, {400, 192}};
    PspExpectation expected;
    expected.width = kSizes[settings.ResolutionIndex][0];
    expected.height = kSizes[settings.ResolutionIndex][1];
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder; // also the executable folder, where temp.avi goes
        const std::string source = folder.File(std::string("my clip") + c.extension);
        ASSERT_TRUE(MakeClip(source, {.seconds = 4, .audio = c.audio}));
        const ConversionJob row{source, "00:00:01", "00:00:03", folder.File("M4V7.MP4"), ""};
        const RowCommand command = BuildRowCommand(row, c.settings, kTools, folder.Path());

        EXPECT_EQ(RunHidden(command), 0) << command.Text();

        ExpectPspVideo(row.Output, Expect(c.settings, 2));
        ExpectThumbnail(ThumbnailPath(row.Output));
        EXPECT_EQ(TemporaryFiles(folder.Path()), std::set<std::string>{});
    }
}

TEST(ConversionEndToEnd, ACancelledStepLeavesNothingAtTheOutputPath) {
    TempDir folder;
    const std::string source = folder.File("long.avi");
    ASSERT_TRUE(MakeClip(source, {.seconds = 60, .width = 640, .height = 360}));
    const ConversionJob row{source, "00:00:00", "00:01:00", folder.File("M4V1.MP4"), ""};
    const RowCommand command = BuildRowCommand(row, Settings(0, 1, 1), kTools, folder.Path());

    auto running = std::async(std::launch::async, [&] { return RunHidden(command); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (TemporaryFiles(folder.Path()).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(TemporaryFiles(folder.Path()).empty()) << "the encode step never started";
    const auto cancelled = std::chrono::steady_clock::now();
    CancelConversion(nullptr);

    EXPECT_EQ(running.get(), kCancelledStatus);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled,
              std::chrono::seconds(2)); // before the SIGKILL grace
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
        const ConversionJob row{source, "00:00:00", "00:00:02", folder.File("M4V1.MP4"), ""};

        EXPECT_NE(RunHidden(BuildRowCommand(row, Settings(0, 1, 1), kTools, folder.Path())), 0);

        EXPECT_EQ(FileNames(folder.Path()), std::set<std::string>{c.fileName});
    }
}

} // namespace
} // namespace pocketreel::test
