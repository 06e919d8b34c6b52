// One row's conversion of a generated 60 s 640x360 clip, run the way the worker runs it
// (BuildRowCommand + RunChain + the encoder front-ends), against the best direct modern
// ffmpeg commands that write the same PSP video and thumbnail. The two run alternately in
// the same process, so both see the same machine; the medians of wall-clock and CPU time
// (user + system of every process) and their ratios are printed. Two rows: MPEG-4 at
// 320x240 (target: ratio at most 1.05) and AVC at 480x272 ("avc ratio", at most 1.02).
// Run by hand: build/bin/convert_bench [runs]

#include "ProcessRunner.h"
#include "RowCommand.h"
#include "TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace pocketreel;

struct Timing {
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds of every process of the chain
};

double CpuOfChildren() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The front-ends never write over a video or thumbnail, so each run starts without them.
Timing Run(const RowCommand& command, const std::vector<std::string>& outputs) {
    for (const std::string& output : outputs)
        std::filesystem::remove(output);
    const double cpuBefore = CpuOfChildren();
    const auto start = std::chrono::steady_clock::now();
    pocketreel::ConversionStop stop;
    const int status = RunChain(command, stop).Status;
    Timing timing;
    timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    timing.cpu = CpuOfChildren() - cpuBefore;
    if (status != 0) {
        std::fprintf(stderr, "convert_bench: a step failed with status %d:\n%s\n", status,
                     command.Text().c_str());
        std::exit(1);
    }
    return timing;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string WhichFfmpeg() {
    std::istringstream path(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin");
    for (std::string folder; std::getline(path, folder, ':');) {
        const std::string candidate = folder + "/ffmpeg";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return "/usr/bin/ffmpeg";
}

CommandStep Step(std::vector<std::string> argv) {
    CommandStep step;
    step.Program = argv.front();
    step.Arguments.assign(argv.begin() + 1, argv.end());
    for (const std::string& argument : argv)
        step.Text += (step.Text.empty() ? "" : " ") + argument;
    return step;
}

// The blank-separated words of text, then the extra arguments (paths stay whole).
std::vector<std::string> Words(const std::string& text, std::vector<std::string> more = {}) {
    std::istringstream in(text);
    std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
    words.insert(words.end(), more.begin(), more.end());
    return words;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// What the front-end asks ffmpeg for each picture codec at 450 kbit/s.
const std::string kMpeg4Picture = "-vf scale=320:240 -c:v libxvid -b:v 450k";
const std::string kAvcPicture =
    "-vf scale=480:272 -c:v libx264 -profile:v main -level:v 3.0 -pix_fmt yuv420p -refs 2 -bf 1"
    " -weightp none -slices 1 -b:v 450k -maxrate 768k -bufsize 768k";

// The same PSP video and thumbnail in two plain ffmpeg runs: exactly the modern arguments
// the front-ends derive for this row, without their temporary file and rename.
RowCommand DirectCommand(const std::string& ffmpeg, const std::string& source,
                         const std::string& picture, const std::string& output,
                         const std::string& thumbnail) {
    const std::vector<std::string> common =
        Words("-nostdin -hide_banner -loglevel error -nostats -i", {source});
    const auto encode =
        Joined({{ffmpeg},
                common,
                Words("-t 60 -map 0:V:0 -map 0:a:0 " + picture +
                          " -fps_mode cfr -r 30000/1001 -aspect 16:9 -c:a aac -ar 24000 -ac 2"
                          " -b:a 48k -metadata title=source -f psp -y",
                      {output})});
    const auto thumb =
        Joined({{ffmpeg},
                common,
                Words("-map 0:V:0 -frames:v 1 -an -vf scale=160:120,setsar=1 -c:v mjpeg"
                      " -pix_fmt yuvj420p -update 1 -f image2 -y",
                      {thumbnail})});
    RowCommand command;
    command.Steps = {Step(encode), Step(thumb)};
    return command;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The row at that picture size both ways; returns the median wall-clock ratio per round.
double Measure(const char* name, const test::TempDir& folder, const std::string& source,
               int resolution, const std::string& picture, int runs) {
    EncodingSettings settings; // the factory profile: 29.97, stereo, 450/48, 100
    settings.ProfileIndex = 2;
    settings.ResolutionIndex = resolution;
    settings.FrameRateIndex = 1;
    settings.ChannelsIndex = 1;
    settings.VideoKbps = 450;
    settings.AudioKbps = 48;
    settings.Volume = 100;
    const EncoderTools tools{test::BinPath("msavcoder.exe"), test::BinPath("msavcoder2.exe")};
    const ConversionJob row{source, 0, 60, folder.File(PspVideoName(1, VideoKindOf(resolution)))};
    const RowCommand frontEnds = BuildRowCommand(row, settings, tools, folder.File("temp.avi"));
    const RowCommand direct = DirectCommand(WhichFfmpeg(), source, picture,
                                            folder.File("direct.MP4"), folder.File("direct.THM"));

    const std::vector<std::string> frontEndOutputs = {row.Output, ThumbnailPath(row.Output)};
    const std::vector<std::string> directOutputs = {folder.File("direct.MP4"),
                                                    folder.File("direct.THM")};
    std::printf("%s\nfront-ends: %s\ndirect:     cmd /c %s && %s\n", name, frontEnds.Text().c_str(),
                direct.Steps[0].Text.c_str(), direct.Steps[1].Text.c_str());
    Run(frontEnds, frontEndOutputs); // warm the file cache and the libraries
    Run(direct, directOutputs);
    std::vector<Timing> viaFrontEnds;
    std::vector<Timing> viaDirect;
    for (int run = 0; run < runs; ++run) {
        // Alternate which goes first, so neither always runs on a warmer machine.
        if (run % 2 == 0) {
            viaFrontEnds.push_back(Run(frontEnds, frontEndOutputs));
            viaDirect.push_back(Run(direct, directOutputs));
        } else {
            viaDirect.push_back(Run(direct, directOutputs));
            viaFrontEnds.push_back(Run(frontEnds, frontEndOutputs));
        }
        std::printf("%s run %d: front-ends %.3f s (cpu %.3f s), direct %.3f s (cpu %.3f s)\n", name,
                    run + 1, viaFrontEnds.back().wall, viaFrontEnds.back().cpu,
                    viaDirect.back().wall, viaDirect.back().cpu);
    }
    const auto median = [](const std::vector<Timing>& timings, double Timing::*field) {
        std::vector<double> values;
        for (const Timing& timing : timings)
            values.push_back(timing.*field);
        return Median(values);
    };
    std::printf("%s: same PSP video: %s, same thumbnail: %s\n", name,
                Bytes(row.Output) == Bytes(folder.File("direct.MP4")) ? "yes" : "NO",
                Bytes(ThumbnailPath(row.Output)) == Bytes(folder.File("direct.THM")) ? "yes"
                                                                                     : "NO");
    double wallRatio = 0;
    for (const auto& [what, field] : {std::pair{"wall", &Timing::wall}, {"cpu", &Timing::cpu}}) {
        const double a = median(viaFrontEnds, field);
        const double b = median(viaDirect, field);
        // On a busy machine the two runs of one round share its load best.
        std::vector<double> paired;
        for (int run = 0; run < runs; ++run)
            paired.push_back(viaFrontEnds[run].*field / viaDirect[run].*field);
        std::printf("%s: median of %d, %s time: front-ends %.3f s, direct ffmpeg %.3f s, ratio"
                    " %.3f, median ratio per round %.3f\n",
                    name, runs, what, a, b, a / b, Median(paired));
        if (field == &Timing::wall)
            wallRatio = Median(paired);
    }
    return wallRatio;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    test::TempDir folder;
    const std::string source = folder.File("source.avi");
    if (!test::MakeClip(source, {.seconds = 60, .width = 640, .height = 360}))
        return 1;
    const double mpeg4 = Measure("MPEG-4 320x240", folder, source, 0, kMpeg4Picture, runs);
    const double avc = Measure("AVC 480x272", folder, source, kAvcResolution, kAvcPicture, runs);
    std::printf("ratio: %.3f (target <= 1.05)\n", mpeg4);
    std::printf("avc ratio: %.3f (target <= 1.02)\n", avc);
    return 0;
}
