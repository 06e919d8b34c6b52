// Adding many files at once, as "Open with" or a drop hands them over: N two-second clips are
// made, the program's windows start and the files are added as the command line adds them.
// Prints "add <N>: <s> s" (every End Time filled), "first paint: <ms> ms" (from the start of
// the process to the main window's first paint) and "longest stall: <ms> ms" (the longest gap
// between two ticks of a 10 ms timer on the UI thread during the add, until the selected row
// shows in the preview); targets 5 s, 500 ms and 100 ms for 500 files on two cores. The reference,
// measured in the same run: the preview rendering each file to learn its length, as adding did
// before, on a sample of the files. Run by hand: QT_QPA_PLATFORM=offscreen build/bin/add_bench [N]

#include "app/AppPaths.h"
#include "app/AppWindows.h"
#include "app/FileArguments.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"

#include "platform/qt/FilterGraph.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Notes when the window first paints.
class FirstPaint : public QObject {
public:
    std::optional<Clock::time_point> at;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !at)
            at = Clock::now();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv) {
    const Clock::time_point processStart = Clock::now();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    PocketReelApplication app(argc, argv);
    const double applicationMs = Milliseconds(processStart, Clock::now());
    pocketreel::FilterGraph::SetAudioOutput("null");
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;

    // The clips are made before the clock that matters starts; each is its own file.
    pocketreel::test::TempDir folder;
    const std::string clips = folder.File("clips");
    std::filesystem::create_directories(clips);
    const std::string model = folder.File("model.avi");
    if (!pocketreel::test::MakeClip(model, {.seconds = 2}))
        return 1;
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i) {
        files.push_back(clips + "/clip" + std::to_string(i + 1) + ".avi");
        std::filesystem::copy_file(model, files.back());
    }
    const double makeMs = Milliseconds(processStart, Clock::now());

    const AppPaths paths{folder.Path(), folder.File("Config.ini"), folder.File("Corvane-soft/"),
                         folder.File("aaa.txt"), folder.Path()};
    pocketreel::test::WriteFile(paths.ConfigIni, "[Settings]\nPspNumber=1\n");

    const Clock::time_point start = Clock::now();
    FirstPaint firstPaint;
    AppWindows windows = CreateAppWindows(paths);
    MainWindow& window = *windows.mainWindow;
    window.installEventFilter(&firstPaint);
    window.show();

    std::vector<Clock::time_point> ticks;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.push_back(Clock::now()); });
    ticker.start(10);

    Clock::time_point addStart;
    QTimer::singleShot(0, &window, [&] {
        addStart = Clock::now();
        ticks.push_back(addStart);
        AddFileArguments(window, files, folder.Path());
    });
    if (!QTest::qWaitFor(
            [&] { return addStart != Clock::time_point{} && !window.isReadingLengths(); },
            600000)) {
        std::fprintf(stderr, "the lengths were not all read within ten minutes\n");
        return 1;
    }
    const Clock::time_point addEnd = Clock::now();
    // The add is over for the user once the selected row shows in the preview; the ticks go
    // on until then.
    if (!QTest::qWaitFor([&] { return !window.isLoadingPreview(); }, 60000)) {
        std::fprintf(stderr, "the preview did not show the selected row within a minute\n");
        return 1;
    }
    const Clock::time_point previewEnd = Clock::now();
    ticker.stop();
    ticks.push_back(previewEnd);
    // The gaps between ticks, longest first, with when each began.
    std::vector<std::pair<double, double>> gaps;
    for (std::size_t i = 1; i < ticks.size(); ++i)
        gaps.emplace_back(Milliseconds(ticks[i - 1], ticks[i]),
                          Milliseconds(addStart, ticks[i - 1]));
    std::sort(gaps.rbegin(), gaps.rend());
    const double stall = gaps.empty() ? 0 : gaps.front().first;
    const auto rows = window.rows();
    const auto filled = std::count_if(rows.begin(), rows.end(),
                                      [](const auto& row) { return row.EndSeconds == 2; });

    // As adding did before: the preview renders each file on the UI thread.
    const int sample = std::min(count, 50);
    pocketreel::FilterGraph graph;
    const Clock::time_point referenceStart = Clock::now();
    for (int i = 0; i < sample; ++i) {
        graph.SetActive(false);
        graph.SetActive(true);
        graph.RenderFile(files[std::size_t(i)]);
    }
    const double referencePerFile = Milliseconds(referenceStart, Clock::now()) / sample;

    const double addSeconds = Milliseconds(addStart, addEnd) / 1000;
    std::printf("clips made in %.1f s (not counted)\n", makeMs / 1000);
    std::printf("add %d: %.2f s (%lld of %d End Times 00:00:02)\n", count, addSeconds,
                static_cast<long long>(filled), count);
    // The application object, then the windows up to their first paint; making the clips in
    // between is left out.
    std::printf("first paint: %.0f ms (application %.0f ms, windows %.0f ms)\n",
                firstPaint.at ? applicationMs + Milliseconds(start, *firstPaint.at) : -1.0,
                applicationMs, firstPaint.at ? Milliseconds(start, *firstPaint.at) : -1.0);
    std::printf("preview shown: %.0f ms after the add began\n", Milliseconds(addStart, previewEnd));
    std::printf("longest stall: %.0f ms (%zu ticks, until the preview showed)\n", stall,
                ticks.size());
    std::printf("longest gaps (ms, at ms after the add began):");
    for (std::size_t i = 0; i < std::min<std::size_t>(gaps.size(), 4); ++i)
        std::printf(" %.0f at %.0f;", gaps[i].first, gaps[i].second);
    std::printf("\n");
    std::printf("reference, the preview rendering each file: %.1f ms a file, %.2f s for %d "
                "(measured on %d); ratio %.2f\n",
                referencePerFile, referencePerFile * count / 1000, count, sample,
                addSeconds / (referencePerFile * count / 1000));
    return 0;
}
