#include "FilterGraph.h"

#include "MpvLibrary.h"

#include "MpvSession.h"
#include "VideoWindow.h"

#include <mpv/client.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace pocketreel {

namespace {

using namespace std::chrono_literals;

constexpr auto kLoadTimeout = 10s;
constexpr auto kSeekTimeout = 5s;
constexpr auto kStopTimeout = 5s;

// MPEG program streams are seeked by byte position and can land after the target; a
// larger head start before the target lets the exact seek decode up to it.
constexpr const char* kLateLandingOffsets[] = {"4", "15"};
constexpr const char* kDemuxerOffset = "1";

std::string& AudioOutput() {
    static std::string name;
    return name;
}

double ToSeconds(std::int64_t units) {
    return static_cast<double>(units) / static_cast<double>(kUnitsPerSecond);
}

std::int64_t ToUnits(double seconds) {
    return std::llround(seconds * static_cast<double>(kUnitsPerSecond));
}

// mpv reads numbers the "C" way, whatever the user's locale.
std::string SecondsText(double seconds) {
    char text[64];
    const auto result =
        std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 7);
    return std::string(text, result.ptr);
}

std::string UnreadableReason(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return "the file does not exist";
    if (std::filesystem::file_size(path, error) == 0 && !error)
        return "the file is empty";
    return {};
}

std::string EndedReason(const PlayerEvents& events) {
    if (events.endReason == MPV_END_FILE_REASON_REDIRECT)
        return "it is a playlist, not a video";
    if (events.endError == MPV_ERROR_UNKNOWN_FORMAT)
        return "it is not a media file";
    if (events.endError < 0)
        return std::string("it cannot be played (") +
               MpvLibrary::Get().errorString(events.endError) + ")";
    return "it ended before its first picture";
}

} // namespace

void UseCNumericLocale() {
    std::setlocale(LC_NUMERIC, "C");
}

FilterGraph::FilterGraph(QObject* parent) : QObject(parent) {}

FilterGraph::~FilterGraph() {
    if (m_window)
        m_window->SetResizeHandler({});
}

void FilterGraph::SetAudioOutput(const std::string& name) {
    AudioOutput() = name;
}

void FilterGraph::SetActive(bool active) {
    if (active == m_active)
        return;
    if (active) {
        Session();
        m_active = true;
    } else {
        Close();
        m_active = false;
    }
}

bool FilterGraph::Active() const {
    return m_active;
}

void FilterGraph::SetVideoWindow(VideoWindow* window) {
    if (m_window)
        m_window->SetResizeHandler({});
    m_window = window;
    if (m_session)
        m_session->SetVideoWindow(window);
    if (window) {
        window->SetResizeHandler([this] {
            if (m_loaded)
                m_session->Redraw();
        });
    }
}

VideoWindow* FilterGraph::GetVideoWindow() const {
    return m_window;
}

MpvSession& FilterGraph::Session() {
    if (!m_session) {
        m_session = std::make_unique<MpvSession>(AudioOutput());
        m_session->SetVideoWindow(m_window);
    }
    return *m_session;
}

void FilterGraph::Close() {
    if (!m_session)
        return;
    if (!m_session->Events().idle || m_loaded)
        m_session->StopAndWait(kStopTimeout);
    m_loaded = false;
    m_stopped = false;
    m_playing = false;
    m_stop.reset();
    m_spanIsEmpty = false;
    if (m_window)
        m_window->ClearFrame();
}

void FilterGraph::FailRender(const std::string& path, const std::string& reason) {
    // Whatever the player went on to (a playlist's entries) ends here; the graph stays empty.
    m_session->StopAndWait(kStopTimeout);
    throw std::runtime_error("Cannot render " + path + ": " + reason);
}

void FilterGraph::RenderFile(const std::string& path) {
    SetActive(true);
    Close();
    MpvSession& session = Session();
    if (const std::string reason = UnreadableReason(path); !reason.empty())
        FailRender(path, reason);

    session.SetProperty("end", "none");
    session.SetProperty("pause", "yes");
    const PlayerEvents before = session.Events();
    if (const int error = session.LoadFile(path); error < 0)
        FailRender(path, MpvLibrary::Get().errorString(error));
    const PlayerEvents& now = session.Events();
    const auto ended = [&] { return now.filesEnded > before.filesEnded; };

    if (!session.WaitUntil([&] { return ended() || now.filesLoaded > before.filesLoaded; },
                           kLoadTimeout))
        FailRender(path, "it did not open in time");
    if (now.filesLoaded == before.filesLoaded)
        FailRender(path, EndedReason(now));

    // Audio-only files and still pictures open as well; the preview needs moving pictures.
    const std::optional<bool> picture = session.FlagProperty("current-tracks/video/image");
    if (!picture || session.FlagProperty("current-tracks/video/albumart").value_or(false))
        FailRender(path, "it has no video track");
    if (*picture)
        FailRender(path, "it is a still picture, not a video");

    if (!session.WaitUntil(
            [&] {
                return ended() || (now.restarts > before.restarts && !now.restartPending &&
                                   !now.videoSize.isEmpty());
            },
            kLoadTimeout))
        FailRender(path, "its first picture did not come in time");
    if (ended())
        FailRender(path, EndedReason(now));

    m_loaded = true;
    m_stopped = true;
    m_playing = false;
}

GraphState FilterGraph::GetState() const {
    if (!m_active || !m_loaded)
        return GraphState::gsUninitialized;
    if (m_stopped)
        return GraphState::gsStopped;
    return m_playing ? GraphState::gsPlaying : GraphState::gsPaused;
}

std::int64_t FilterGraph::GetDuration() {
    if (!m_loaded)
        return 0;
    return ToUnits(m_session->DoubleProperty("duration").value_or(0));
}

// A graph that has run to its stop position (or to the end of the file) reports that position,
// as DirectShow does; mpv would report the last frame shown, up to a frame before it, and the
// play button could never tell that the span has played to its end.
std::int64_t FilterGraph::GetCurrentPosition() {
    if (!m_loaded)
        return 0;
    if (m_session->FlagProperty("eof-reached").value_or(false)) {
        const std::int64_t duration = GetDuration();
        return m_stop ? std::min(*m_stop, duration) : duration;
    }
    return ToUnits(m_session->DoubleProperty("time-pos").value_or(0));
}

void FilterGraph::SetPositions(std::int64_t current, std::int64_t stop) {
    if (!m_loaded || !m_session->FlagProperty("seekable").value_or(false))
        return;
    m_stop = stop >= current ? std::optional(stop) : std::nullopt;
    // A span may be zero seconds long (the begin marker let go on the end marker). Play must
    // then stay on its frame, not run on to the end of the file; and mpv, told to end at the
    // very time it seeks to, would show the frame before it. So such a span is held paused
    // here, and mpv is given no end.
    m_spanIsEmpty = m_stop == current;
    m_session->SetProperty("end",
                           m_stop && !m_spanIsEmpty ? SecondsText(ToSeconds(*m_stop)) : "none");
    // The seek lands paused, so the frame shown is the target's; a running graph runs on
    // from there once control is back in the event loop.
    m_session->SetProperty("pause", "yes");
    // mpv reads a negative absolute time from the end of the file.
    const double target = ToSeconds(std::max<std::int64_t>(current, 0));
    if (SeekExactly(target))
        SettleLateLanding(target);
    ApplyWishSoon();
}

bool FilterGraph::SeekExactly(double seconds) {
    MpvSession& session = *m_session;
    const PlayerEvents& events = session.Events();
    session.Pump();
    const int seeksBefore = events.seeks;
    const int endedBefore = events.filesEnded;
    if (session.Command({"seek", SecondsText(seconds), "absolute+exact"}) < 0)
        return false;
    return session.WaitUntil(
        [&] {
            return events.filesEnded > endedBefore ||
                   (events.seeks > seeksBefore && !events.restartPending);
        },
        kSeekTimeout);
}

void FilterGraph::SettleLateLanding(double seconds) {
    MpvSession& session = *m_session;
    const double fps = session.DoubleProperty("container-fps")
                           .value_or(session.DoubleProperty("estimated-vf-fps").value_or(25));
    const double frame = 1 / (fps > 0 ? fps : 25);
    const auto late = [&] {
        return session.DoubleProperty("time-pos").value_or(seconds) > seconds + frame + 1e-3;
    };
    if (!late())
        return;
    for (const char* offset : kLateLandingOffsets) {
        session.SetProperty("hr-seek-demuxer-offset", offset);
        if (SeekExactly(seconds) && !late())
            break;
    }
    session.SetProperty("hr-seek-demuxer-offset", kDemuxerOffset);
}

void FilterGraph::Play() {
    SetWish(false, true);
}

void FilterGraph::Pause() {
    SetWish(false, false);
}

void FilterGraph::Stop() {
    SetWish(true, false);
}

void FilterGraph::SetWish(bool stopped, bool playing) {
    if (!m_loaded)
        return;
    m_stopped = stopped;
    m_playing = playing;
    ApplyWishSoon();
}

void FilterGraph::ApplyWishSoon() {
    // Callers often say Stop, Play, Pause in one go; applied at once, the brief Play would
    // let mpv show the next frame. The last wish of the turn is what reaches the player.
    if (m_wishPosted)
        return;
    m_wishPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wishPosted = false;
            if (m_loaded)
                m_session->SetProperty("pause",
                                       m_playing && !m_stopped && !m_spanIsEmpty ? "no" : "yes");
        },
        Qt::QueuedConnection);
}

} // namespace pocketreel
