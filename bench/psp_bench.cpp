// Transfer window figures, run by hand: one refresh of both lists with 2,000 videos a side
// (target 10 ms or less), and copying 200 MB to another file system with the transfer
// engine against "cp" followed by "sync" of the copy (target ratio 0.95 or more).

#include "psp/PspWindow.h"
#include "psp/VideoListView.h"

#include "FakeDrives.h"
#include "FileTransfer.h"
#include "FolderEntries.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTreeWidget>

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

    const double first = Milliseconds([&] { window.detectPsp(); });
    std::vector<double> refreshes;
    for (int run = 0; run < 31; ++run) {
        refreshes.push_back(Milliseconds([&] { window.detectPsp(); }));
        QApplication::processEvents();
    }
    // Where the time goes: reading both folders (a directory scan and one stat per video)
    // and updating both lists from what was read.
    std::vector<double> reads, updates;
    for (int run = 0; run < 31; ++run) {
        std::vector<FolderEntry> localVideos, pspVideoFiles;
        reads.push_back(Milliseconds([&] {
            localVideos = ListedVideos(ReadFolderEntries(local, IsListedVideoName));
            pspVideoFiles = ListedVideos(ReadFolderEntries(pspVideos, IsListedVideoName));
        }));
        updates.push_back(Milliseconds([&] {
            FillVideoListView(*outputList, localVideos);
            FillVideoListView(*pspList, pspVideoFiles);
        }));
    }
    std::vector<double> stats;
    const std::string one = local + "M4V1.MP4";
    for (int run = 0; run < 31; ++run)
        stats.push_back(Milliseconds([&] {
            struct stat status {};
            for (int call = 0; call < 4000; ++call)
                ::stat(one.c_str(), &status);
        }));
    std::printf("refresh, 2000 videos a side: first fill %.2f ms, then median %.2f ms "
                "(target <= 10 ms)\n",
                first, Median(refreshes));
    std::printf("  of which reading both folders %.2f ms and updating both lists %.2f ms; "
                "4000 bare stat calls on this machine take %.2f ms\n",
                Median(reads), Median(updates), Median(stats));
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
