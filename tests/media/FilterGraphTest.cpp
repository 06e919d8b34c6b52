#include "FilterGraph.h"
#include "MpvSession.h"
#include "TestSupport.h"
#include "TurnedVideo.h"
#include "VideoWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pocketreel {
namespace {

constexpr std::int64_t kSecond = kUnitsPerSecond;
constexpr std::int64_t kFrame = kSecond / 25; // the clips run at 25 frames a second
constexpr int kClipSeconds = 4;

// One application for the whole run, set up as the program sets itself up.
void StartApplication() {
    static int argc = 1;
    static char name[] = "FilterGraphTest";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QApplication> app = [] {
        auto created = std::make_unique<QApplication>(argc, argv);
        UseCNumericLocale();
        FilterGraph::SetAudioOutput("null");
        return created;
    }();
}

// Lets queued work (events, frames, paints) run until done() holds or the time is up.
bool ProcessUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

int DistinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

class FilterGraphTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartApplication(); }

    FilterGraphTest() {
        StartApplication();
        window = std::make_unique<VideoWindow>();
        window->resize(383, 241);
        graph = std::make_unique<FilterGraph>();
        graph->SetVideoWindow(window.get());
    }

    // Seeks as the trim bar does after a drag: span, then Stop, Play, Pause.
    void ShowSpan(std::int64_t begin, std::int64_t end) {
        graph->SetPositions(begin, end);
        graph->Stop();
        graph->Play();
        graph->Pause();
    }

    test::TempDir dir;
    std::unique_ptr<VideoWindow> window;
    std::unique_ptr<FilterGraph> graph;
};

class FilterGraphFormatTest : public FilterGraphTest,
                              public ::testing::WithParamInterface<std::string> {};

TEST_P(FilterGraphFormatTest, PausesOnTheBeginFrameAndPlaysToTheEndOfTheSpan) {
    const std::string clip = dir.File("clip." + GetParam());
    ASSERT_TRUE(test::MakeClip(clip, {.seconds = kClipSeconds}));

    graph->SetActive(false);
    graph->SetActive(true);
    graph->RenderFile(clip);
    // Whole seconds of the container's own length (an MPEG stream starts late and runs short).
    const double length = std::stod(test::Probe(clip)["format.duration"]);
    EXPECT_EQ(graph->GetDuration() / kSecond, static_cast<std::int64_t>(length));
    EXPECT_EQ(graph->GetState(), GraphState::gsStopped);

    ShowSpan(1 * kSecond, 3 * kSecond);
    EXPECT_EQ(graph->GetState(), GraphState::gsPaused);
    EXPECT_NEAR(graph->GetCurrentPosition(), 1 * kSecond, kFrame);
    const QImage frame = window->LastFrame();
    EXPECT_EQ(frame.size(), QSize(321, 241)); // 4:3 fitted into the window's height
    EXPECT_GT(DistinctColours(frame), 4);

    graph->Play();
    EXPECT_TRUE(
        ProcessUntil([&] { return graph->GetCurrentPosition() >= 3 * kSecond - kFrame; }, 10000));
    // Had the stop position been ignored, the clip would run on to its fourth second.
    ProcessUntil([] { return false; }, 500);
    EXPECT_NEAR(graph->GetCurrentPosition(), 3 * kSecond, kFrame);
    EXPECT_EQ(graph->GetState(), GraphState::gsPlaying);

    // After the end only a seek back plays the span again.
    ShowSpan(1 * kSecond, 2 * kSecond);
    EXPECT_NEAR(graph->GetCurrentPosition(), 1 * kSecond, kFrame);
    EXPECT_EQ(graph->GetState(), GraphState::gsPaused);
    graph->Play();
    EXPECT_TRUE(
        ProcessUntil([&] { return graph->GetCurrentPosition() >= 2 * kSecond - kFrame; }, 10000));
    ProcessUntil([] { return false; }, 300);
    EXPECT_NEAR(graph->GetCurrentPosition(), 2 * kSecond, kFrame);
}

INSTANTIATE_TEST_SUITE_P(Containers, FilterGraphFormatTest,
                         ::testing::Values("avi", "mpg", "wmv", "mov", "rm"));

// A span whose begin and end are the same time, at the start and inside the clip: Play
// stays on that frame instead of running on to the end of the file.
TEST_F(FilterGraphTest, AZeroLengthSpanStaysAtItsPositionOnPlay) {
    const std::string clip = dir.File("clip.avi");
    ASSERT_TRUE(test::MakeClip(clip, {.seconds = kClipSeconds}));
    graph->RenderFile(clip);
    for (const std::int64_t at : {std::int64_t{0}, 2 * kSecond}) {
        SCOPED_TRACE(at);
        ShowSpan(at, at + kSecond);
        const QImage frameAt = window->LastFrame();
        ShowSpan(at, at);
        EXPECT_NEAR(graph->GetCurrentPosition(), at, kFrame);
        EXPECT_EQ(window->LastFrame(), frameAt);
        graph->Play();
        ProcessUntil([] { return false; }, 800);
        EXPECT_NEAR(graph->GetCurrentPosition(), at, kFrame);
        EXPECT_EQ(window->LastFrame(), frameAt);
        EXPECT_EQ(graph->GetState(), GraphState::gsPlaying);
    }
    // A later span plays again.
    ShowSpan(1 * kSecond, 2 * kSecond);
    graph->Play();
    EXPECT_TRUE(
        ProcessUntil([&] { return graph->GetCurrentPosition() >= 2 * kSecond - kFrame; }, 10000));
}

// A phone stores a portrait video lying on its side and says in the file how to turn it. The
// preview shows it upright, in its upright shape, turned as the conversion turns it, and
// keeps it so after a seek.
class FilterGraphTurnTest : public FilterGraphTest, public ::testing::WithParamInterface<int> {};

TEST_P(FilterGraphTurnTest, ShowsAVideoStoredOnItsSideUpright) {
    const int degrees = GetParam();
    const std::string clip = dir.File("phone.mov");
    ASSERT_TRUE(test::MakeTurnedVideo(clip, degrees));
    const std::string upright = test::UprightQuarterColours(clip);
    ASSERT_EQ(upright.size(), 4u);
    if (degrees != 0) {
        ASSERT_NE(upright, "RGBY") << "the clip is not stored turned";
    }

    graph->RenderFile(clip);
    // 640 x 360 fitted into the window's 383 x 241, or 360 x 640 once turned a quarter.
    const QSize shape = degrees % 180 == 0 ? QSize(383, 215) : QSize(135, 241);
    EXPECT_EQ(window->LastFrame().size(), shape);
    ProcessUntil([&] { return test::QuarterColoursOf(window->LastFrame()) == upright; }, 5000);
    EXPECT_EQ(test::QuarterColoursOf(window->LastFrame()), upright);

    ShowSpan(1 * kSecond, 2 * kSecond);
    EXPECT_NEAR(graph->GetCurrentPosition(), 1 * kSecond, kFrame);
    EXPECT_EQ(window->LastFrame().size(), shape);
    EXPECT_EQ(test::QuarterColoursOf(window->LastFrame()), upright);
}

INSTANTIATE_TEST_SUITE_P(Degrees, FilterGraphTurnTest, ::testing::Values(0, 90, 180, 270));

// Videos people have that ffmpeg's own test clips are not: each opens, shows its first
// picture in its upright shape and plays to its end.
TEST_F(FilterGraphTest, ShowsAndPlaysUnusualVideos) {
    const std::vector<std::string> h264 = {"-c:v", "libx264", "-preset", "ultrafast"};
    struct UnusualVideo {
        std::string name;
        std::string source;            // a lavfi video source
        std::vector<std::string> sink; // codec and container options
        int degrees;                   // the display matrix written afterwards, 0 for none
        QSize shown;                   // upright, fitted into the window's 383 x 241
    };
    // H.264 has no odd size in 4:2:0, so the turned one is 4:4:4.
    const std::vector<std::string> oddSize = {"-c:v", "libx264", "-pix_fmt", "yuv444p"};
    const std::vector<std::string> inMp4 = {"-c:v", "libx264", "-f", "mp4"};
    const UnusualVideo videos[] = {
        {"odd-size.avi", "testsrc2=s=320x240:d=1,scale=321:241", {"-c:v", "mpeg4"}, 0, {321, 241}},
        {"odd-size-turned.mov", "testsrc2=s=321x241:d=1", oddSize, 270, {180, 241}},
        {"4k.mp4", "testsrc2=s=3840x2160:d=0.4", h264, 0, {383, 215}},
        {"120-fps.mov", "testsrc2=s=320x240:r=120:d=1", h264, 0, {321, 241}},
        {"square.mov", "testsrc2=s=480x480:d=1", h264, 0, {241, 241}},
        {"no-sound.avi", "testsrc2=s=320x240:d=1", {"-c:v", "mpeg4"}, 0, {321, 241}},
        {"really-an-mp4.avi", "testsrc2=s=320x240:d=1", inMp4, 0, {321, 241}},
    };
    for (const UnusualVideo& video : videos) {
        SCOPED_TRACE(video.name);
        const std::string clip = dir.File(video.name);
        const std::string stored = video.degrees == 0 ? clip : clip + ".stored.mov";
        std::vector<std::string> make = {"ffmpeg", "-nostdin", "-v", "error",
                                         "-f",     "lavfi",    "-i", video.source};
        make.insert(make.end(), video.sink.begin(), video.sink.end());
        make.push_back(stored);
        ASSERT_EQ(test::RunProgram(make).exitCode, 0);
        if (video.degrees != 0) {
            ASSERT_TRUE(test::CopyTurned(stored, video.degrees, clip));
        }

        graph->RenderFile(clip);
        EXPECT_EQ(window->LastFrame().size(), video.shown);
        // On a busy machine the player may hand the picture over just after the load.
        EXPECT_TRUE(ProcessUntil([&] { return DistinctColours(window->LastFrame()) > 4; }, 5000));
        graph->Play();
        EXPECT_TRUE(ProcessUntil(
            [&] { return graph->GetCurrentPosition() >= graph->GetDuration(); }, 20000));
    }
}

TEST_F(FilterGraphTest, LetterboxesTheVideoOnTheDarkGreySurface) {
    const std::string clip = dir.File("wide.avi");
    ASSERT_TRUE(test::MakeClip(clip, {.seconds = 1, .width = 320, .height = 120}));
    graph->RenderFile(clip);
    ProcessUntil([] { return false; }, 50);

    const QImage shown = window->grab().toImage();
    const QColor surface = VideoWindow::BackgroundColor();
    EXPECT_EQ(surface, QColor::fromRgb(4079164 & 0xff, (4079164 >> 8) & 0xff, 4079164 >> 16));
    EXPECT_EQ(QColor(shown.pixel(191, 10)), surface);  // above the picture
    EXPECT_EQ(QColor(shown.pixel(191, 230)), surface); // below it
    EXPECT_NE(QColor(shown.pixel(191, 120)), surface);
    EXPECT_EQ(window->LastFrame().size(), QSize(383, 143));
}

TEST_F(FilterGraphTest, RefusesFilesWithoutMovingPictures) {
    const std::string video = dir.File("clip.avi");
    ASSERT_TRUE(test::MakeClip(video, {.seconds = 1}));
    const std::string picture = dir.File("still.png");
    ASSERT_EQ(test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                "testsrc=size=160x120", "-frames:v", "1", picture})
                  .exitCode,
              0);
    const std::string sound = dir.File("sound.mp3");
    ASSERT_EQ(test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                "sine=frequency=440", "-t", "1", sound})
                  .exitCode,
              0);
    test::WriteFile(dir.File("empty.avi"), "");
    test::WriteFile(dir.File("text.avi"), std::string(4096, 'x'));
    test::WriteFile(dir.File("list.m3u"), "#EXTM3U\n" + video + "\n");

    const std::pair<std::string, std::string> cases[] = {
        {"missing.avi", "the file does not exist"},
        {"empty.avi", "the file is empty"},
        {"text.avi", "it is not a media file"},
        {"list.m3u", "it is a playlist, not a video file"},
        {"still.png", "it is a still picture, not a video"},
        {"sound.mp3", "it has no picture"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        try {
            graph->RenderFile(path);
            ADD_FAILURE() << "rendered";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot render " + path + ": " + reason);
        }
        EXPECT_TRUE(graph->Active());
        EXPECT_EQ(graph->GetState(), GraphState::gsUninitialized);
        EXPECT_EQ(graph->GetDuration(), 0);
    }
    // The failures leave a graph that renders the next file.
    graph->RenderFile(video);
    EXPECT_EQ(graph->GetDuration() / kSecond, 1);
}

// The load that does not wait, with a player made on another thread: the same outcomes as
// RenderFile, told later; a load that a later one replaces never tells anything.
TEST_F(FilterGraphTest, StartsALoadThatTellsItsOutcomeLater) {
    std::unique_ptr<MpvSession> player;
    std::thread maker(
        [&player, owner = graph->thread()] { player = FilterGraph::MakePlayer(owner); });
    maker.join();
    ASSERT_TRUE(player);
    graph->AdoptPlayer(std::move(player));

    const std::string clip = dir.File("clip.avi");
    ASSERT_TRUE(test::MakeClip(clip, {.seconds = 2}));
    const std::string sound = dir.File("sound.mp3");
    ASSERT_EQ(test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-f", "lavfi", "-i",
                                "sine=frequency=440", "-t", "1", sound})
                  .exitCode,
              0);
    const std::pair<std::string, std::string> cases[] = {
        {sound, "Cannot render " + sound + ": it has no picture"},
        {dir.File("missing.avi"),
         "Cannot render " + dir.File("missing.avi") + ": the file does not exist"},
        {clip, ""},
    };
    for (const auto& [path, outcome] : cases) {
        SCOPED_TRACE(path);
        std::vector<std::string> told;
        graph->StartRenderFile(path,
                               [&told](const std::string& failure) { told.push_back(failure); });
        EXPECT_TRUE(graph->Rendering());
        EXPECT_TRUE(told.empty());
        ASSERT_TRUE(ProcessUntil([&] { return !told.empty(); }, 20000));
        EXPECT_EQ(told, std::vector<std::string>{outcome});
        EXPECT_FALSE(graph->Rendering());
    }
    EXPECT_EQ(graph->GetState(), GraphState::gsStopped);
    EXPECT_EQ(graph->GetDuration() / kSecond, 2);
    EXPECT_FALSE(window->LastFrame().isNull());

    bool replacedTold = false;
    std::vector<std::string> told;
    graph->StartRenderFile(sound, [&](const std::string&) { replacedTold = true; });
    graph->StartRenderFile(clip, [&](const std::string& failure) { told.push_back(failure); });
    ASSERT_TRUE(ProcessUntil([&] { return !told.empty(); }, 20000));
    EXPECT_EQ(told, std::vector<std::string>{""});
    EXPECT_FALSE(replacedTold);

    graph->StartRenderFile(clip, [&](const std::string&) { replacedTold = true; });
    graph->SetActive(false);
    EXPECT_FALSE(graph->Rendering());
    graph->RenderFile(clip);
    QApplication::processEvents();
    EXPECT_FALSE(replacedTold);
    EXPECT_EQ(graph->GetState(), GraphState::gsStopped);
}

TEST_F(FilterGraphTest, AnEmptyGraphAnswersZeroAndDoesNothing) {
    const auto expectEmpty = [&] {
        EXPECT_EQ(graph->GetState(), GraphState::gsUninitialized);
        graph->Play();
        graph->Pause();
        graph->Stop();
        graph->SetPositions(kSecond, 2 * kSecond);
        EXPECT_EQ(graph->GetDuration(), 0);
        EXPECT_EQ(graph->GetCurrentPosition(), 0);
        EXPECT_EQ(graph->GetState(), GraphState::gsUninitialized);
    };
    EXPECT_FALSE(graph->Active());
    expectEmpty();
    graph->SetActive(true);
    expectEmpty();

    const std::string clip = dir.File("clip.mov");
    ASSERT_TRUE(test::MakeClip(clip, {.seconds = 1}));
    graph->RenderFile(clip);
    graph->SetActive(false);
    expectEmpty();
    EXPECT_TRUE(window->LastFrame().isNull());
    graph->SetActive(true);
    expectEmpty();
}

} // namespace
} // namespace pocketreel
