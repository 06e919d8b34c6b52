// Transfer window figures, run by hand, with 2,000 videos a side: the window's refresh when
// nothing changed (target under 0.1 ms) and after another program added a video (target
// under 10 ms), against the full re-read every refresh used to do; and copying 200 MB to
// another file system with the transfer engine against "cp" followed by "sync" of the copy
// (target ratio 0.95 or more).

#include "psp/PspWindow.h"
#include "psp/VideoListView.h"
#include "tests/ui/support/UiTestSupport.h"

#include "Drives.h"
#include "FakeDrives.h"
#include "FileTransfer.h"
#include "FolderChangeWatch.h"
#include "FolderEntries.h"
#include "MountTableWatch.h"
#include "PspDrives.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include <numeric>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

using namespace pocketreel;
using Clock = std::chrono::steady_clock;

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Mean(const std::vector<double>& values) {
    return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

template <typename Work> double Milliseconds(Work&& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BenchRefresh() {
    test::TempDir places;
    const std::string local = places.File("videos") + "/";
    const std::string psp = places.File("psp");
    const std::string pspVideos = psp + "/MP_ROOT/100MNV01/";
    std::filesystem::create_directories(local);
    std::filesystem::create_directories(pspVideos);
    for (int number = 1; number <= 2000; ++number) {
        const std::string name = "M4V" + std::to_string(number);
        for (const std::string& folder : {local, pspVideos}) {
            test::WriteFile(folder + name + ".MP4", "video");
            test::WriteFile(folder + name + ".THM", "thumb");
        }
    }
    test::FakeDrives drives;
    drives.Mount(psp, true);
    EncodingSettings settings;
    settings.OutputFolder = local;
    PspWindow window(settings, {});
    window.setDriveSource({drives.MountTable(), drives.SysfsRoot()});
    window.show();
    auto* outputList = window.findChild<QTreeWidget*>(QStringLiteral("outputList"));
    auto* pspList = window.findChild<QTreeWidget*>(QStringLiteral("pspList"));
    // Its ticks are fired one by one below, never by the clock.
    QTimer& refreshTimer = *test::Child<QTimer>(window, "refreshTimer");
    refreshTimer.stop();
    const DriveSource driveSource{drives.MountTable(), drives.SysfsRoot()};

    const double first = Milliseconds([&] { window.detectPsp(); });
    // What every refresh did before: the drive scan, both folders read (a directory scan
    // and one stat per video) and both lists updated from what was read.
    std::vector<double> fullReads, reads, updates;
    for (int run = 0; run < 31; ++run) {
        std::vector<FolderEntry> localVideos, pspVideoFiles;
        const double scan =
            Milliseconds([&] { PspVideoFolders(RemovableDriveRoots(driveSource)); });
        reads.push_back(Milliseconds([&] {
            localVideos = ListedVideos(ReadFolderEntries(local, IsListedVideoName));
            pspVideoFiles = ListedVideos(ReadFolderEntries(pspVideos, IsListedVideoName));
        }));
        updates.push_back(Milliseconds([&] {
            FillVideoListView(*outputList, localVideos);
            FillVideoListView(*pspList, pspVideoFiles);
        }));
        fullReads.push_back(scan + reads.back() + updates.back());
    }

    // The window's own refresh, as its timer runs it, with nothing changed; every
    // kReadAllEvery-th one reads both folders in full all the same.
    window.detectPsp();
    std::vector<double> idle;
    for (int run = 0; run < 10 * FolderChangeWatch::kReadAllEvery; ++run) {
        idle.push_back(Milliseconds([&] { test::FireTimer(refreshTimer); }));
        QApplication::processEvents();
    }
    // Another program adds a video to the PSP, or takes one away, between two refreshes.
    std::vector<double> changed;
    for (int run = 0; run < 61; ++run) {
        const std::string name = pspVideos + "M4V" + std::to_string(5000 + run / 2) + ".MP4";
        if (run % 2 == 0)
            test::WriteFile(name, "video");
        else
            std::filesystem::remove(name);
        changed.push_back(Milliseconds([&] { test::FireTimer(refreshTimer); }));
        QApplication::processEvents();
    }

    std::vector<double> stats;
    const std::string one = local + "M4V1.MP4";
    for (int run = 0; run < 31; ++run)
        stats.push_back(Milliseconds([&] {
            struct stat status {};
            for (int call = 0; call < 4000; ++call)
                ::stat(one.c_str(), &status);
        }));
    // The machine's own mount table, looked at as the window does and scanned in full.
    MountTableWatch kernelTable("/proc/self/mountinfo");
    kernelTable.Changed();
    std::vector<double> looks, scans;
    for (int run = 0; run < 101; ++run) {
        looks.push_back(Milliseconds([&] { kernelTable.Changed(); }));
        scans.push_back(Milliseconds([&] { RemovableDriveRoots(); }));
    }

    std::printf("refresh, 2000 videos a side (first fill %.2f ms):\n", first);
    std::printf("full re-read: %.2f ms (every refresh before: drive scan, both folders read, "
                "both lists updated)\n",
                Median(fullReads));
    std::printf("idle refresh: %.4f ms (target < 0.1 ms); mean %.3f ms with a read in full "
                "every %d refreshes (%.2f ms at most)\n",
                Median(idle), Mean(idle), FolderChangeWatch::kReadAllEvery,
                *std::max_element(idle.begin(), idle.end()));
    std::printf("changed refresh: %.3f ms (target < 10 ms; a video added to or taken from the "
                "PSP by another program)\n",
                Median(changed));
    std::printf("  a full re-read is reading both folders %.2f ms and updating both lists %.2f ms; "
                "4000 bare stat calls on this machine take %.2f ms\n",
                Median(reads), Median(updates), Median(stats));
    std::printf("  this machine's mount table: a look %.4f ms, a drive scan %.3f ms\n",
                Median(looks), Median(scans));
}

std::string OtherFileSystemThan(const std::string& path) {
    struct stat a {
    }, b{};
    if (::stat(path.c_str(), &a) == 0 && ::stat("/dev/shm", &b) == 0 && a.st_dev != b.st_dev)
        return "/dev/shm";
    return {};
}

void BenchCopy() {
    test::TempDir destination;
    const std::string other = OtherFileSystemThan(destination.Path());
    if (other.empty()) {
        std::printf("copy: no second file system, skipped\n");
        return;
    }
    test::TempDir sourceFolder(other);
    const std::string source = sourceFolder.File("M4V1.MP4");
    const std::size_t size = 200u << 20;
    test::WriteFile(source, std::string(size, 'v'));
    const std::string target = destination.File("M4V1.MP4");

    std::vector<double> engine, reference;
    for (int run = 0; run < 5; ++run) {
        std::filesystem::remove(target);
        engine.push_back(Milliseconds([&] {
            const std::atomic<bool> cancel{false};
            TransferFiles({source}, destination.Path(), TransferKind::Copy, {}, cancel);
        }));
        std::filesystem::remove(target);
        reference.push_back(Milliseconds([&] {
            test::RunProgram({"cp", source, target});
            test::RunProgram({"sync", target});
        }));
    }
    const double megabytes = static_cast<double>(size) / (1 << 20);
    const double ours = megabytes / (Median(engine) / 1000);
    const double theirs = megabytes / (Median(reference) / 1000);
    std::printf("copy 200 MB %s -> %s: engine %.0f MB/s, cp + sync %.0f MB/s, ratio %.2f "
                "(target >= 0.95)\n",
                other.c_str(), destination.Path().c_str(), ours, theirs, ours / theirs);
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    BenchRefresh();
    BenchCopy();
    return 0;
}
