// Generated 30 s clips converted through the real windows (offscreen): the "Convert" button,
// the worker, the progress window and its gauge, the encoder front-ends; against the same
// conversions as direct modern ffmpeg commands run one after the other in the same process.
// Two lists: three clips one row at a time ("whole ratio", target <= 1.10), and four clips
// with as many rows at once as the machine converts ("parallel ratio", target <= 0.60 on two
// cores). Then four clips at 480x272 (AVC), whose encoder spreads itself over every core,
// through the window with as many rows at once as the machine converts against the same list
// one row at a time ("avc parallel ratio", target <= 0.90 on two cores). Prints the medians
// and the ratios.
// Run by hand: build/bin/convert_window_bench [runs]

#include "tests/ui/ConversionDriver.h"

#include "app/AppWindows.h"
#include "app/ConversionListView.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"
#include "convert/ConversionWorker.h"

#include "ProcessRunner.h"
#include "PspTitle.h"
#include "RowCommand.h"
#include "TestSupport.h"

#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace pocketreel;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

CommandStep Step(std::vector<std::string> argv) {
    CommandStep step{argv.front(), {argv.begin() + 1, argv.end()}, {}};
    for (const std::string& argument : argv)
        step.Text += (step.Text.empty() ? "" : " ") + argument;
    return step;
}

// The PSP video and thumbnail of one row (320x240, 29.97, stereo, 450/48 kbit/s) written
// straight by ffmpeg, with the arguments the front-ends hand it, minus their temporary file.
RowCommand DirectCommand(const std::string& source, const std::string& output) {
    // The runner starts a program by its path, without looking along PATH.
    static const std::string ffmpeg =
        QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).toStdString();
    const std::vector<std::string> input = {ffmpeg,  "-nostdin", "-hide_banner", "-loglevel",
                                            "error", "-nostats", "-i",           source};
    std::vector<std::string> encode = input;
    encode.insert(encode.end(), {"-t",   "30",         "-map",      "0:V:0",
                                 "-map", "0:a:0",      "-vf",       "scale=320:240",
                                 "-c:v", "libxvid",    "-fps_mode", "cfr",
                                 "-r",   "30000/1001", "-aspect",   "16:9",
                                 "-b:v", "450k",       "-c:a",      "aac",
                                 "-ar",  "24000",      "-ac",       "2",
                                 "-b:a", "48k",        "-metadata", "title=" + PspTitle(source),
                                 "-f",   "psp",        "-y",        output});
    std::vector<std::string> thumbnail = input;
    thumbnail.insert(thumbnail.end(),
                     {"-map", "0:V:0", "-frames:v", "1", "-an", "-vf", "scale=160:120,setsar=1",
                      "-c:v", "mjpeg", "-pix_fmt", "yuvj420p", "-update", "1", "-f", "image2", "-y",
                      ThumbnailPath(output)});
    RowCommand command;
    command.Steps = {Step(encode), Step(thumbnail)};
    return command;
}

double RunDirect(const std::vector<RowCommand>& commands) {
    const auto start = Clock::now();
    for (const RowCommand& command : commands) {
        ConversionStop stop;
        if (const int status = RunChain(command, stop).Status; status != 0) {
            std::fprintf(stderr, "convert_window_bench: ffmpeg failed (%d): %s\n", status,
                         command.Text().c_str());
            std::exit(1);
        }
    }
    return Since(start);
}

// Every output goes first: the program never writes over a video.
void RemoveOutputs(const std::vector<ListRow>& rows) {
    for (const ListRow& row : rows) {
        std::filesystem::remove(row.Output);
        std::filesystem::remove(ThumbnailPath(row.Output));
    }
}

double RunWindow(const AppWindows& windows) {
    RemoveOutputs(windows.mainWindow->rows());
    test::MessageBoxCloser boxes;
    const auto start = Clock::now();
    test::ConvertToTheEnd(windows);
    const double seconds = Since(start);
    const std::vector<ListRow> rows = windows.mainWindow->rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        if (rows[row].Status != RowStatus::Done) {
            std::fprintf(stderr, "convert_window_bench: row %zu did not convert\n", row + 1);
            std::exit(1);
        }
    }
    return seconds;
}

struct Medians {
    double window = 0;
    double direct = 0;
};

// The windows of the program over a folder of its own, with the factory profile at the
// picture size.
AppWindows FactoryWindows(const test::TempDir& folder, int resolution) {
    const std::string programFolder =
        std::filesystem::path(test::BinPath("msavcoder.exe")).parent_path().string();
    const AppPaths paths{programFolder, folder.File("Config.ini"), folder.File("out/"),
                         folder.File("aaa.txt"), folder.Path()};
    AppWindows windows = CreateAppWindows(paths);
    EncodingSettings& settings = windows.mainWindow->settings();
    settings.ProfileIndex = kFactoryProfile;
    ApplyQualityPreset(settings, kFactoryProfile);
    settings.ResolutionIndex = resolution;
    settings.FrameRateIndex = kFactoryFrameRate;
    settings.Volume = kFactoryVolume;
    return windows;
}

// rowCount clips through the window with parallelRows at once, against direct ffmpeg.
Medians Measure(const char* name, int rowCount, int parallelRows, int runs) {
    test::TempDir folder;
    const std::string outputFolder = folder.File("out/");
    AppWindows windows = FactoryWindows(folder, kFactoryResolution);
    MainWindow& main = *windows.mainWindow;
    main.setParallelRows(parallelRows);

    std::vector<RowCommand> direct;
    for (int row = 0; row < rowCount; ++row) {
        const std::string source = folder.File("clip" + std::to_string(row + 1) + ".avi");
        if (!test::MakeClip(source, {.seconds = 30, .width = 640, .height = 360}))
            std::exit(1);
        test::ModelOf(main)->adopt(
            {{.Source = source, .EndSeconds = 30, .Output = outputFolder + PspVideoName(row + 1)}});
        direct.push_back(
            DirectCommand(source, folder.File("direct" + std::to_string(row + 1) + ".MP4")));
    }

    RunWindow(windows); // warm the file cache and the libraries
    RunDirect(direct);
    std::vector<double> viaWindow;
    std::vector<double> viaDirect;
    for (int run = 0; run < runs; ++run) {
        // Alternate which goes first, so neither always runs on a warmer machine.
        const bool windowFirst = run % 2 == 0;
        if (!windowFirst)
            viaDirect.push_back(RunDirect(direct));
        viaWindow.push_back(RunWindow(windows));
        if (windowFirst)
            viaDirect.push_back(RunDirect(direct));
        std::printf("%s run %d: window %.3f s, direct ffmpeg %.3f s\n", name, run + 1,
                    viaWindow.back(), viaDirect.back());
    }
    const Medians medians{Median(viaWindow), Median(viaDirect)};
    std::printf("%s: median of %d, %d rows of 30 s, %d at once: window %.3f s, direct ffmpeg "
                "%.3f s\n",
                name, runs, rowCount, parallelRows, medians.window, medians.direct);
    return medians;
}

// Four AVC rows through the window, parallelRows at once against one at a time; returns
// the median of the rounds' ratios.
double MeasureAvcParallel(int parallelRows, int runs) {
    test::TempDir folder;
    AppWindows windows = FactoryWindows(folder, kAvcResolution);
    MainWindow& main = *windows.mainWindow;
    for (int row = 0; row < 4; ++row) {
        const std::string source = folder.File("clip" + std::to_string(row + 1) + ".avi");
        if (!test::MakeClip(source, {.seconds = 30, .width = 640, .height = 360}))
            std::exit(1);
        test::ModelOf(main)->adopt(
            {{.Source = source,
              .EndSeconds = 30,
              .Output = folder.File("out/") + PspVideoName(row + 1, PspVideoKind::Avc)}});
    }
    const auto run = [&](int rowsAtOnce) {
        main.setParallelRows(rowsAtOnce);
        return RunWindow(windows);
    };
    run(parallelRows); // warm the file cache and the libraries
    std::vector<double> together;
    std::vector<double> oneByOne;
    std::vector<double> ratios;
    for (int round = 0; round < runs; ++round) {
        // Alternate which goes first, so neither always runs on a warmer machine.
        if (round % 2 == 0) {
            together.push_back(run(parallelRows));
            oneByOne.push_back(run(1));
        } else {
            oneByOne.push_back(run(1));
            together.push_back(run(parallelRows));
        }
        ratios.push_back(together.back() / oneByOne.back());
        std::printf("avc run %d: %d at once %.3f s, one at a time %.3f s\n", round + 1,
                    parallelRows, together.back(), oneByOne.back());
    }
    std::printf("avc: median of %d, 4 rows of 30 s at 480x272: %d at once %.3f s, one at a time "
                "%.3f s\n",
                runs, parallelRows, Median(together), Median(oneByOne));
    return Median(ratios);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PocketReelApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

    const Medians whole = Measure("one at a time", 3, 1, runs);
    const int parallelRows = ParallelRowsForThisMachine();
    const Medians parallel = Measure("in parallel", 4, parallelRows, runs);
    std::printf("whole ratio: %.3f (target <= 1.10)\n", whole.window / whole.direct);
    std::printf("parallel ratio: %.3f (target <= 0.60 on 2 cores; %d rows at once here)\n",
                parallel.window / parallel.direct, parallelRows);
    const double avc = MeasureAvcParallel(parallelRows, runs);
    std::printf("avc parallel ratio: %.3f (target <= 0.90 on 2 cores; %d rows at once here)\n", avc,
                parallelRows);
    return 0;
}
