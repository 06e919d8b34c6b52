// The program's start-up against a bare Qt window of the same size: each is started as a
// process, and the time until its window is mapped on the X display is taken, runs
// alternating; then the program's resident memory once it has been idle for a second. Then
// the program's start with a list of 500 rows kept from an earlier run against its start
// with none. The program runs as a portable copy in a folder of its own, so the list it keeps
// beside itself is the bench's.
// Run by hand on a display (xvfb-run -a build/bin/startup_bench [runs]); another program
// and its window title may stand in for PocketReel: startup_bench runs program title (the
// list is then not measured).
// Prints "startup ratio: <x>" (target <= 1.5), "idle memory: <MB> MB" (target < 100) and
// "restored list ratio: <x>" (target <= 1.2).

#include "core/ListFile.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's "Status" is a macro; here it is the field of a list row.
#undef Status

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Windows of the runs before come and go while the tree is read.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

bool MappedWindowNamed(Display* display, const char* title) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            XWindowAttributes attributes{};
            found = std::strcmp(name, title) == 0 &&
                    XGetWindowAttributes(display, children[i], &attributes) &&
                    attributes.map_state == IsViewable;
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

struct Start {
    double seconds = 0;
    long residentKilobytes = 0;
};

// The X server unmaps a killed program's window in its own time: until it has, a search for
// the next start's window would find the old one and time a start that never happened.
void WaitUntilNoWindowNamed(Display* display, const char* title) {
    const auto start = Clock::now();
    while (MappedWindowNamed(display, title)) {
        if (std::chrono::duration<double>(Clock::now() - start).count() > 30) {
            std::fprintf(stderr, "startup_bench: a window \"%s\" stays on the display\n", title);
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

// Starts program, waits for its window titled title, optionally lets it idle, ends it.
Start TimeStart(Display* display, const std::string& program, const char* title, bool idle) {
    WaitUntilNoWindowNamed(display, title);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::perror(program.c_str());
        std::exit(1);
    }
    while (!MappedWindowNamed(display, title)) {
        if (std::chrono::duration<double>(Clock::now() - start).count() > 30) {
            std::fprintf(stderr, "startup_bench: %s showed no window\n", program.c_str());
            std::exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    Start result{std::chrono::duration<double>(Clock::now() - start).count(), 0};
    if (idle) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        result.residentKilobytes = ResidentKilobytes(pid);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return result;
}

// A portable copy of the program in a folder of its own: the list it keeps is beside it.
std::string CopyProgram(const std::string& from, const std::string& folder) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    for (const char* file : {"pocketreel", "msavcoder.exe", "msavcoder2.exe", "Config.ini"}) {
        std::error_code missing;
        fs::copy_file(from + "/" + file, folder + "/" + file, fs::copy_options::overwrite_existing,
                      missing);
    }
    std::ofstream(folder + "/portable").flush();
    return folder + "/pocketreel";
}

// rowCount rows as an earlier run leaves them: each its own source (a small file in folder),
// its span known, the first half converted.
std::string ListOfRows(const std::string& folder, int rowCount) {
    std::vector<pocketreel::ListRow> rows;
    for (int row = 0; row < rowCount; ++row) {
        const std::string source = folder + "/clip" + std::to_string(row) + ".avi";
        std::ofstream(source) << "clip";
        rows.push_back({.Source = source,
                        .BeginSeconds = row % 60,
                        .EndSeconds = 60 + row % 3600,
                        .Output = folder + "/out/M4V" + std::to_string(row + 1) + ".MP4",
                        .Status = (row < rowCount / 2 ? pocketreel::RowStatus::Done
                                                      : pocketreel::RowStatus::Waiting)});
    }
    return pocketreel::WriteListFile(rows);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    XSetErrorHandler(IgnoreXError);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "startup_bench: no X display (run it under xvfb-run -a)\n");
        return 1;
    }
    // A session folder of its own: a PocketReel running in this session would otherwise take
    // every start's files and the start would end at once.
    char session[] = "/tmp/startup-bench-XXXXXX";
    if (::mkdtemp(session) != nullptr)
        ::setenv("XDG_RUNTIME_DIR", session, 1);
    const std::string folder = POCKETREEL_BIN_DIR;
    const std::string copyFolder = std::string(session) + "/program";
    const bool standIn = argc > 3;
    const std::string program = standIn ? argv[2] : CopyProgram(folder, copyFolder);
    const char* title = argc > 3 ? argv[3] : "PocketReel";
    const std::string bare = folder + "/bare_window";
    TimeStart(display, program, title, false); // warm the file cache
    TimeStart(display, bare, "bare window", false);
    std::vector<double> programTimes;
    std::vector<double> bareTimes;
    std::vector<double> resident;
    for (int run = 0; run < runs; ++run) {
        const bool programFirst = run % 2 == 0;
        if (!programFirst)
            bareTimes.push_back(TimeStart(display, bare, "bare window", false).seconds);
        const Start started = TimeStart(display, program, title, true);
        programTimes.push_back(started.seconds);
        resident.push_back(static_cast<double>(started.residentKilobytes) / 1024.0);
        if (programFirst)
            bareTimes.push_back(TimeStart(display, bare, "bare window", false).seconds);
        std::printf("run %d: program %.1f ms, bare window %.1f ms\n", run + 1,
                    programTimes.back() * 1000, bareTimes.back() * 1000);
    }

    // The same program, with a list of 500 rows to restore and with none.
    std::vector<double> restoredTimes;
    std::vector<double> emptyTimes;
    const std::string listFile = copyFolder + "/ConversionList.txt";
    const std::string rows = standIn ? std::string() : ListOfRows(std::string(session), 500);
    const auto startWithList = [&](bool restored) {
        std::filesystem::remove(listFile);
        if (restored)
            std::ofstream(listFile) << rows;
        return TimeStart(display, program, title, false).seconds;
    };
    for (int run = 0; run < runs && !standIn; ++run) {
        const bool restoredFirst = run % 2 == 0;
        if (!restoredFirst)
            emptyTimes.push_back(startWithList(false));
        restoredTimes.push_back(startWithList(true));
        if (restoredFirst)
            emptyTimes.push_back(startWithList(false));
        std::printf("run %d: 500 rows restored %.1f ms, empty list %.1f ms\n", run + 1,
                    restoredTimes.back() * 1000, emptyTimes.back() * 1000);
    }

    XCloseDisplay(display);
    std::error_code ignored;
    std::filesystem::remove_all(session, ignored);
    const double programMedian = Median(programTimes);
    const double bareMedian = Median(bareTimes);
    std::printf("median of %d: program %.1f ms, bare window %.1f ms\n", runs, programMedian * 1000,
                bareMedian * 1000);
    // The quickest runs say what each start costs when nothing else on the machine gets in
    // the way; the medians, what a user meets.
    const double programBest = *std::min_element(programTimes.begin(), programTimes.end());
    const double bareBest = *std::min_element(bareTimes.begin(), bareTimes.end());
    std::printf("quickest of %d: program %.1f ms, bare window %.1f ms, ratio %.2f\n", runs,
                programBest * 1000, bareBest * 1000, programBest / bareBest);
    std::printf("startup ratio: %.2f (target <= 1.5)\n", programMedian / bareMedian);
    std::printf("idle memory: %.1f MB (target < 100)\n", Median(resident));
    if (!standIn) {
        const double restoredMedian = Median(restoredTimes);
        const double emptyMedian = Median(emptyTimes);
        std::printf("median of %d: 500 rows restored %.1f ms, empty list %.1f ms\n", runs,
                    restoredMedian * 1000, emptyMedian * 1000);
        const double restoredBest = *std::min_element(restoredTimes.begin(), restoredTimes.end());
        const double emptyBest = *std::min_element(emptyTimes.begin(), emptyTimes.end());
        std::printf("quickest of %d: 500 rows restored %.1f ms, empty list %.1f ms, ratio %.2f\n",
                    runs, restoredBest * 1000, emptyBest * 1000, restoredBest / emptyBest);
        std::printf("restored list ratio: %.2f (target <= 1.2)\n", restoredMedian / emptyMedian);
    }
    return 0;
}
