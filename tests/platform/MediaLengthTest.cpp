#include "MediaLength.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using pocketreel::MediaLength;
using pocketreel::ReadMediaLength;
using pocketreel::test::TempDir;

namespace {

constexpr std::int64_t kUnitsPerSecond = 10'000'000;

MediaLength Read(const std::string& path) {
    return ReadMediaLength(path, [] { return false; });
}

// ffprobe's length of the container, in 100-ns units.
std::int64_t ProbedUnits(const std::string& path) {
    const auto probed = pocketreel::test::Probe(path);
    const auto duration = probed.find("format.duration");
    if (duration == probed.end())
        return -1;
    return std::llround(std::stod(duration->second) * kUnitsPerSecond);
}

bool Ffmpeg(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto result = pocketreel::test::RunProgram(command);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.exitCode == 0;
}

} // namespace

// Every container the program converts, and a few it meets: the length is ffprobe's, to the
// microsecond ffprobe writes.
TEST(MediaLength, ReadsTheLengthFfprobeReadsInEveryContainer) {
    TempDir dir;
    const std::pair<std::string, double> clips[] = {
        {"clip.avi", 2.5}, {"clip.mpg", 3}, {"clip.mpeg", 1.2}, {"clip.asf", 2},
        {"clip.wmv", 4.4}, {"clip.mov", 3}, {"clip.mp4", 1.5},  {"clip.rm", 2}};
    for (const auto& [name, seconds] : clips) {
        const std::string clip = dir.File(name);
        ASSERT_TRUE(pocketreel::test::MakeClip(clip, {.seconds = seconds}));
        const MediaLength length = Read(clip);
        EXPECT_EQ(length.failure, "") << name;
        ASSERT_TRUE(length.units.has_value()) << name;
        EXPECT_NEAR(double(*length.units), double(ProbedUnits(clip)), 10.0) << name;
        EXPECT_NEAR(double(*length.units) / kUnitsPerSecond, seconds, 0.6) << name;
    }
}

// An ASF whose picture starts at 1000 hours says so in its header: the probe reports it as it
// is, for "Add" to refuse.
TEST(MediaLength, ReportsTheLengthOfAFileThatStartsAtAThousandHours) {
    TempDir dir;
    const std::string far = dir.File("far.asf");
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25", "-t", "2",
                        "-output_ts_offset", "3600000", "-c:v", "wmv2", far}));
    const MediaLength length = Read(far);
    EXPECT_EQ(length.failure, "");
    ASSERT_TRUE(length.units.has_value());
    EXPECT_EQ(*length.units / kUnitsPerSecond / 3600, 1000);
    EXPECT_NEAR(double(*length.units), double(ProbedUnits(far)), 10.0);
}

// What the preview cannot show is refused with the preview's own reasons; a pipe is never
// opened, so the probe returns at once.
TEST(MediaLength, SaysWhyTheFilesThePreviewCannotShowAreNoVideos) {
    TempDir dir;
    pocketreel::test::WriteFile(dir.File("notes.avi"), "no video in here, only words");
    pocketreel::test::WriteFile(dir.File("empty.avi"), "");
    ASSERT_EQ(::mkfifo(dir.File("pipe.avi").c_str(), 0600), 0);
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine", "-t", "1", dir.File("voice.wav")}));
    ASSERT_TRUE(Ffmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1", dir.File("still.png")}));
    ASSERT_TRUE(Ffmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=64x48", "-frames:v", "1", dir.File("photo.jpg")}));
    struct Case {
        std::string name;
        std::string failure;
        bool notAVideo; // whatever codecs there are
    };
    const Case cases[] = {
        {"notes.avi", "it is not a media file", false},
        {"empty.avi", "the file is empty", false},
        {"pipe.avi", dir.File("pipe.avi") + " is a named pipe, not a video file", true},
        {"missing.avi", dir.File("missing.avi") + ": No such file or directory", false},
        {"voice.wav", "it has no picture", true},
        {"still.png", "it is a still picture, not a video", true},
        {"photo.jpg", "it is a still picture, not a video", true}};
    for (const Case& c : cases) {
        const MediaLength length = Read(dir.File(c.name));
        EXPECT_EQ(length.failure, c.failure) << c.name;
        EXPECT_EQ(length.notAVideo, c.notAVideo) << c.name;
        EXPECT_FALSE(length.units.has_value()) << c.name;
    }
}

// Escape or the program's end stops a read under way.
TEST(MediaLength, ACancelledReadStopsWithAFailure) {
    TempDir dir;
    const std::string clip = dir.File("clip.mpg");
    ASSERT_TRUE(pocketreel::test::MakeClip(clip, {.seconds = 1}));
    const MediaLength length = ReadMediaLength(clip, [] { return true; });
    EXPECT_EQ(length.failure, "its reading was cancelled");
    EXPECT_FALSE(length.units.has_value());
}
