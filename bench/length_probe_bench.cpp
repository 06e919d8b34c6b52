// Two ways to learn a video's length off the UI thread, against what the preview itself shows
// (libmpv's "duration" once the file is rendered): our libavformat probe (ReadMediaLength) and
// a second libmpv handle without picture or sound output. Per container: the median time of
// each and the length each reports. Run by hand: QT_QPA_PLATFORM=offscreen
// build/bin/length_probe_bench

#include "FilterGraph.h"
#include "MediaLength.h"
#include "MpvLibrary.h"
#include "TestSupport.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 9;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs work kRuns times; the median milliseconds, and what the last run gave.
template <typename Work> std::pair<double, double> Timed(Work work) {
    std::vector<double> times;
    double result = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Clock::time_point start = Clock::now();
        result = work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return {Median(times), result};
}

// A second player with no outputs: open, wait until loaded, read "duration", stop.
class MpvLengthReader {
public:
    MpvLengthReader() : m_mpv(pocketreel::MpvLibrary::Get()) {
        m_handle = m_mpv.create();
        for (const auto& [name, value] : {std::pair{"vo", "null"}, std::pair{"ao", "null"},
                                          std::pair{"pause", "yes"}, std::pair{"config", "no"}})
            m_mpv.setOptionString(m_handle, name, value);
        m_mpv.initialize(m_handle);
    }
    ~MpvLengthReader() { m_mpv.terminateDestroy(m_handle); }

    double Seconds(const std::string& path) {
        const char* load[] = {"loadfile", path.c_str(), nullptr};
        m_mpv.command(m_handle, load);
        double seconds = -1;
        for (;;) {
            const mpv_event* event = m_mpv.waitEvent(m_handle, 10);
            if (event->event_id == MPV_EVENT_FILE_LOADED) {
                if (m_mpv.getProperty(m_handle, "duration", MPV_FORMAT_DOUBLE, &seconds) < 0)
                    seconds = -1;
                break;
            }
            if (event->event_id == MPV_EVENT_END_FILE || event->event_id == MPV_EVENT_NONE)
                break;
        }
        const char* stop[] = {"stop", nullptr};
        m_mpv.command(m_handle, stop);
        while (m_mpv.waitEvent(m_handle, 10)->event_id != MPV_EVENT_IDLE) {
        }
        return seconds;
    }

private:
    const pocketreel::MpvLibrary& m_mpv;
    mpv_handle* m_handle = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    pocketreel::UseCNumericLocale();
    pocketreel::FilterGraph::SetAudioOutput("null");
    pocketreel::test::TempDir dir;
    std::vector<std::string> clips;
    for (const char* name : {"clip.avi", "clip.mpg", "clip.mpeg", "clip.asf", "clip.wmv",
                             "clip.mov", "clip.mp4", "clip.rm"}) {
        clips.push_back(dir.File(name));
        if (!pocketreel::test::MakeClip(clips.back(), {.seconds = 7.3}))
            return 1;
    }
    clips.push_back(dir.File("far.asf"));
    pocketreel::test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                  "testsrc=size=160x120:rate=25", "-t", "4", "-output_ts_offset",
                                  "3600000", "-c:v", "wmv2", clips.back()});

    pocketreel::FilterGraph preview;
    MpvLengthReader player;
    std::printf("%-10s %12s %12s %12s   %14s %14s %14s\n", "file", "preview ms", "probe ms",
                "mpv ms", "preview s", "probe s", "mpv s");
    std::vector<double> probeTimes, mpvTimes;
    int probeAgrees = 0, mpvAgrees = 0;
    for (const std::string& clip : clips) {
        const auto [previewMs, previewSeconds] = Timed([&] {
            preview.SetActive(false);
            preview.SetActive(true);
            preview.RenderFile(clip);
            return double(preview.GetDuration()) / pocketreel::kUnitsPerSecond;
        });
        const auto [probeMs, probeSeconds] = Timed([&] {
            const auto length = pocketreel::ReadMediaLength(clip, {});
            return length.units ? double(*length.units) / pocketreel::kUnitsPerSecond : -1.0;
        });
        const auto [mpvMs, mpvSeconds] = Timed([&] { return player.Seconds(clip); });
        probeTimes.push_back(probeMs);
        mpvTimes.push_back(mpvMs);
        probeAgrees += std::abs(probeSeconds - previewSeconds) < 1e-6 ? 1 : 0;
        mpvAgrees += std::abs(mpvSeconds - previewSeconds) < 1e-6 ? 1 : 0;
        const std::string name = clip.substr(clip.rfind('/') + 1);
        std::printf("%-10s %12.1f %12.1f %12.1f   %14.6f %14.6f %14.6f\n", name.c_str(), previewMs,
                    probeMs, mpvMs, previewSeconds, probeSeconds, mpvSeconds);
    }
    std::printf("probe: median %.1f ms a file, same length as the preview in %d of %zu\n",
                Median(probeTimes), probeAgrees, clips.size());
    std::printf("mpv handle: median %.1f ms a file, same length as the preview in %d of %zu\n",
                Median(mpvTimes), mpvAgrees, clips.size());
    std::printf("ratio mpv / probe: %.1f\n", Median(mpvTimes) / Median(probeTimes));
    return 0;
}
