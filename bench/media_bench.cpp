// Preview media layer timings: load to first frame and paused seek to frame painted, per
// container, against the time ffmpeg needs to decode the first frame of the same clip.
// Run by hand: QT_QPA_PLATFORM=offscreen build/bin/media_bench

#include "FilterGraph.h"
#include "TestSupport.h"
#include "VideoWindow.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using pocketreel::FilterGraph;
using pocketreel::kUnitsPerSecond;
using pocketreel::VideoWindow;

constexpr int kRuns = 15;
constexpr double kClipSeconds = 20;

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Measure(const std::string& clip, const std::string& format) {
    VideoWindow window;
    window.resize(383, 241);
    window.show();
    FilterGraph graph;
    graph.SetVideoWindow(&window);

    const auto load = [&] {
        graph.SetActive(false);
        graph.SetActive(true);
        graph.RenderFile(clip);
        window.repaint();
    };
    load(); // the cold load warms the file cache and the decoders
    std::vector<double> loads;
    for (int run = 0; run < kRuns; ++run) {
        loads.push_back(Milliseconds(load));
        QApplication::processEvents();
    }

    std::vector<double> seeks;
    const std::int64_t duration = graph.GetDuration();
    for (int run = 0; run < kRuns; ++run) {
        // Spread over the clip, jumping back and forth.
        const std::int64_t target = duration * ((run * 7) % kRuns) / (kRuns + 1);
        seeks.push_back(Milliseconds([&] {
            graph.SetPositions(target, duration);
            graph.Stop();
            graph.Play();
            graph.Pause();
            window.repaint();
        }));
        QApplication::processEvents();
    }

    std::vector<double> references;
    for (int run = 0; run < 5; ++run) {
        references.push_back(Milliseconds([&] {
            pocketreel::test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", clip,
                                          "-frames:v", "1", "-f", "null", "-"});
        }));
    }
    const double reference = Median(references);
    const double loadMedian = Median(loads);
    const double seekMedian = Median(seeks);
    std::printf("%-4s  load %6.1f ms (%.2f x ffmpeg)  seek %6.1f ms (%.2f x ffmpeg)  "
                "ffmpeg first frame %6.1f ms\n",
                format.c_str(), loadMedian, loadMedian / reference, seekMedian,
                seekMedian / reference, reference);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pocketreel::UseCNumericLocale();
    FilterGraph::SetAudioOutput("null");
    pocketreel::test::TempDir dir;
    std::printf("medians of %d runs, %g s 640x480 25 fps clips; targets: load <= 100 ms, "
                "seek <= 50 ms\n",
                kRuns, kClipSeconds);
    for (const std::string format : {"avi", "mpg", "wmv", "mov", "rm"}) {
        const std::string clip = dir.File("clip." + format);
        if (!pocketreel::test::MakeClip(clip,
                                        {.seconds = kClipSeconds, .width = 640, .height = 480})) {
            std::printf("%-4s  ffmpeg could not make the clip\n", format.c_str());
            continue;
        }
        Measure(clip, format);
    }
    return 0;
}
