// What keeping the conversion list costs the window: a list of 500 rows is changed and saved
// again and again, and the time each save takes on the window's thread (the list written out
// as text and handed to the writer) is taken, against the time the writer's thread then needs
// to put it on the disk (temporary file, fsync, rename).
// Both the wall time and the thread's own CPU time are taken: on a busy machine the wall time
// of a save also holds the moments the thread waited for a core.
// Run by hand: build/bin/list_save_bench [saves] [folder for the list].
// Prints "window's share of a save: <ms> ms" (target <= 5): the longest CPU time of all saves.

#include "app/ConversionListModel.h"
#include "app/ListKeeper.h"

#include "core/ConversionList.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Percentile99(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 99 / 100];
}

// The CPU time this thread has spent so far.
double ThreadMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int saves = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::string folder = argc > 2 ? argv[2] : "";
    char made[] = "/tmp/list-save-bench-XXXXXX";
    if (folder.empty()) {
        if (::mkdtemp(made) == nullptr) {
            std::perror("list_save_bench");
            return 1;
        }
        folder = made;
    }
    const std::string listFile = folder + "/ConversionList.txt";

    ConversionListModel model;
    std::vector<pocketreel::ListRow> rows;
    for (int row = 0; row < 500; ++row)
        rows.push_back(
            {.Source = "/home/ann/Videos/Series/Episode " + std::to_string(row) +
                       " - a title of some length.mkv",
             .BeginSeconds = row % 60,
             .EndSeconds = 1320 + row,
             .Output = "/home/ann/Corvane-soft/M4V" + std::to_string(30000 + row) + ".MP4",
             .Status = (row < 250 ? pocketreel::RowStatus::Done : pocketreel::RowStatus::Waiting)});
    model.adopt(rows);
    ListKeeper keeper(model, listFile);
    keeper.restore();

    std::vector<double> window;
    std::vector<double> windowCpu;
    std::vector<double> disk;
    for (int save = 0; save < saves; ++save) {
        // A change as a trim makes it, then the save it leads to.
        const pocketreel::ListRow& row = model.row(save % 500);
        model.setSpan(row.Key, row.BeginSeconds + 1, row.EndSeconds);
        const Clock::time_point start = Clock::now();
        const double cpuStart = ThreadMilliseconds();
        keeper.save();
        windowCpu.push_back(ThreadMilliseconds() - cpuStart);
        const Clock::time_point handedOver = Clock::now();
        keeper.saveNow();
        const Clock::time_point written = Clock::now();
        window.push_back(Milliseconds(start, handedOver));
        disk.push_back(Milliseconds(handedOver, written));
    }
    std::printf("%d saves of 500 rows (%ju bytes)\n", saves,
                static_cast<std::uintmax_t>(std::filesystem::file_size(listFile)));
    std::printf("window's thread, wall time: median %.3f ms, 99th percentile %.3f ms, longest "
                "%.3f ms\n",
                Median(window), Percentile99(window),
                *std::max_element(window.begin(), window.end()));
    std::printf("window's thread, CPU time: median %.3f ms, longest %.3f ms\n", Median(windowCpu),
                *std::max_element(windowCpu.begin(), windowCpu.end()));
    std::printf("the writer's thread (to the disk, fsync included), wall time: median %.3f ms\n",
                Median(disk));
    std::printf("window's share of a save: %.3f ms (target <= 5)\n",
                *std::max_element(windowCpu.begin(), windowCpu.end()));
    if (argc <= 2)
        std::filesystem::remove_all(folder);
    return 0;
}
