#include "FilterGraph.h"

#include "MpvLibrary.h"

#include "MpvSession.h"
#include "VideoWindow.h"

#include <mpv/client.h>

#include <QTimer>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cmath>
#include <filesystem>
#include <optional>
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
        return "it is a playlist, not a video file";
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
    m_render.reset();
    if (m_session)
        m_session->SetPumpHandler({});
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

std::unique_ptr<MpvSession> FilterGraph::MakePlayer(QThread* owner) {
    auto player = std::make_unique<MpvSession>(AudioOutput());
    // Its queued calls, those the player has posted already included, go to the graph's thread.
    player->moveToThread(owner);
    return player;
}

void FilterGraph::AdoptPlayer(std::unique_ptr<MpvSession> player) {
    if (!m_session && player)
        Attach(std::move(player));
}

MpvSession& FilterGraph::Session() {
    if (!m_session)
        Attach(std::make_unique<MpvSession>(AudioOutput()));
    return *m_session;
}

void FilterGraph::Attach(std::unique_ptr<MpvSession> session) {
    m_session = std::move(session);
    m_session->SetVideoWindow(m_window);
    m_session->SetPumpHandler([this] {
        if (m_render)
            AdvanceRender();
    });
}

void FilterGraph::Close() {
    m_render.reset();
    ++m_renderTicket;
    m_renderDonePosted = false;
    if (!m_session)
        return;
    if (m_session->HasFile() || m_loaded)
        m_session->StopAndWait(kStopTimeout);
    m_loaded = false;
    m_stopped = false;
    m_playing = false;
    m_stop.reset();
    m_spanIsEmpty = false;
    if (m_window)
        m_window->ClearFrame();
}

// A load under way: what it waits for next and until when.
struct FilterGraph::PendingRender {
    enum class Stage { Opening, Checking, FirstFrame };

    std::string path;
    RenderDone done;
    bool waited = false; // RenderFile waits for it: done runs at once, not from the event loop
    Stage stage = Stage::Opening;
    PlayerEvents before;
    std::uint64_t pictureRequest = 0;
    std::uint64_t albumArtRequest = 0;
    std::chrono::steady_clock::time_point deadline;
};

void FilterGraph::RenderFile(const std::string& path) {
    std::optional<std::string> failure;
    BeginRender(
        path, [&failure](const std::string& message) { failure = message; }, true);
    while (!failure && m_render) {
        // The session's pump moves the load on; waking at its deadline ends a load that hangs.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_render->deadline - std::chrono::steady_clock::now());
        m_session->WaitUntil([&failure] { return failure.has_value(); },
                             std::max(left, std::chrono::milliseconds(1)));
        if (!failure && m_render)
            AdvanceRender();
    }
    if (!failure)
        throw std::runtime_error("Cannot render " + path + ": its load was abandoned");
    if (!failure->empty())
        throw std::runtime_error(*failure);
}

void FilterGraph::StartRenderFile(const std::string& path, RenderDone done) {
    BeginRender(path, std::move(done), false);
}

void FilterGraph::BeginRender(const std::string& path, RenderDone done, bool waited) {
    SetActive(true);
    Close();
    MpvSession& session = Session();
    m_render = std::make_unique<PendingRender>();
    m_render->path = path;
    m_render->done = std::move(done);
    m_render->waited = waited;
    if (const std::string reason = UnreadableReason(path); !reason.empty())
        return EndRender(reason);

    session.SetProperty("end", "none");
    session.SetProperty("pause", "yes");
    m_render->before = session.Events();
    if (const int error = session.LoadFile(path); error < 0)
        return EndRender(MpvLibrary::Get().errorString(error));
    StartRenderClock();
}

// Each stage of a load has its time; a load nobody waits for is woken when it is up.
void FilterGraph::StartRenderClock() {
    m_render->deadline = std::chrono::steady_clock::now() + kLoadTimeout;
    if (!m_render->waited) {
        QTimer::singleShot(kLoadTimeout, this, [this, ticket = m_renderTicket] {
            if (m_render && ticket == m_renderTicket)
                AdvanceRender();
        });
    }
}

// Called after every pump of the player while a load is under way; never waits itself, because
// the player's core may be waiting for a frame to be rendered on this thread.
void FilterGraph::AdvanceRender() {
    PendingRender& render = *m_render;
    MpvSession& session = *m_session;
    const PlayerEvents& now = session.Events();
    const auto ended = [&] { return now.filesEnded > render.before.filesEnded; };
    const auto late = [&] { return std::chrono::steady_clock::now() >= render.deadline; };
    switch (render.stage) {
    case PendingRender::Stage::Opening:
        if (now.filesLoaded == render.before.filesLoaded) {
            if (ended())
                return EndRender(EndedReason(now));
            if (late())
                return EndRender("it did not open in time");
            return;
        }
        // Audio-only files and still pictures open as well; the preview needs moving pictures.
        render.pictureRequest = session.RequestFlag("current-tracks/video/image");
        render.albumArtRequest = session.RequestFlag("current-tracks/video/albumart");
        render.stage = PendingRender::Stage::Checking;
        StartRenderClock();
        [[fallthrough]];
    case PendingRender::Stage::Checking: {
        const std::optional<std::optional<bool>> picture = session.FlagReply(render.pictureRequest);
        const std::optional<std::optional<bool>> albumArt =
            session.FlagReply(render.albumArtRequest);
        if (!picture || !albumArt) {
            if (late())
                return EndRender("its first picture did not come in time");
            return;
        }
        if (!*picture || albumArt->value_or(false))
            return EndRender("it has no picture");
        if (**picture)
            return EndRender("it is a still picture, not a video");
        render.stage = PendingRender::Stage::FirstFrame;
        [[fallthrough]];
    }
    case PendingRender::Stage::FirstFrame:
        if (ended())
            return EndRender(EndedReason(now));
        if (now.restarts > render.before.restarts && !now.restartPending &&
            !now.videoSize.isEmpty() && now.quarterTurnsKnown)
            return EndRender({});
        if (late())
            return EndRender("its first picture did not come in time");
        return;
    }
}

void FilterGraph::EndRender(const std::string& failure) {
    const std::unique_ptr<PendingRender> render = std::move(m_render);
    if (failure.empty()) {
        m_loaded = true;
        m_stopped = true;
        m_playing = false;
    } else {
        // Whatever the player went on to (a playlist's entries) ends here; the graph stays
        // empty.
        m_session->StopAndWait(kStopTimeout);
    }
    const std::string message =
        failure.empty() ? std::string() : "Cannot render " + render->path + ": " + failure;
    if (render->waited) {
        render->done(message);
        return;
    }
    m_renderDonePosted = true;
    QMetaObject::invokeMethod(
        this,
        [this, ticket = m_renderTicket, done = std::move(render->done), message] {
            if (ticket != m_renderTicket)
                return;
            m_renderDonePosted = false;
            done(message);
        },
        Qt::QueuedConnection);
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
