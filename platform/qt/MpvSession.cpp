#include "MpvSession.h"

#include "VideoWindow.h"

#include "MpvLibrary.h"

#include <QMetaObject>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace pocketreel {

namespace {

// Observed properties, told apart by their reply ids.
enum ObservedProperty : std::uint64_t { kDisplayWidth = 1, kDisplayHeight, kEofReached, kIdle };
// Requests are numbered after the observed properties.
constexpr std::uint64_t kFirstRequest = 100;

// Nothing of the user's mpv set-up, no on-screen controls, no automatic companions; the
// file opens paused and stays open at its end, and seeks land on the exact frame. The
// software renderer cannot turn a picture (libmpv 0.35 aborts the whole program on a video
// with a quarter-turn display matrix), so the player leaves pictures as stored and the video
// window turns them.
const std::pair<const char*, const char*> kOptions[] = {
    {"config", "no"},
    {"terminal", "no"},
    {"input-default-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"osc", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osd-level", "0"},
    {"resume-playback", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"audio-display", "no"},
    {"vo", "libmpv"},
    {"hwdec", "no"},
    {"video-rotate", "no"},
    {"idle", "yes"},
    {"keep-open", "yes"},
    {"pause", "yes"},
    {"hr-seek", "yes"},
    {"hr-seek-framedrop", "no"},
    {"hr-seek-demuxer-offset", "1"},
    {"audio-fallback-to-null", "yes"},
};

std::runtime_error StartFailure(const std::string& what, int error) {
    return std::runtime_error("Cannot start the media player: " + what + " (" +
                              MpvLibrary::Get().errorString(error) + ")");
}

} // namespace

MpvSession::MpvSession(const std::string& audioOutput) {
    m_mpv = MpvLibrary::Get().create();
    if (!m_mpv) {
        throw std::runtime_error("Cannot start the media player: libmpv needs the numeric "
                                 "locale \"C\" and enough memory");
    }
    try {
        for (const auto& [name, value] : kOptions) {
            if (const int error = MpvLibrary::Get().setOptionString(m_mpv, name, value); error < 0)
                throw StartFailure(std::string("option ") + name, error);
        }
        if (!audioOutput.empty()) {
            if (const int error =
                    MpvLibrary::Get().setOptionString(m_mpv, "ao", audioOutput.c_str());
                error < 0)
                throw StartFailure("audio output " + audioOutput, error);
        }
        if (const int error = MpvLibrary::Get().initialize(m_mpv); error < 0)
            throw StartFailure("initialisation", error);
        MpvLibrary::Get().observeProperty(m_mpv, kDisplayWidth, "dwidth", MPV_FORMAT_INT64);
        MpvLibrary::Get().observeProperty(m_mpv, kDisplayHeight, "dheight", MPV_FORMAT_INT64);
        MpvLibrary::Get().observeProperty(m_mpv, kEofReached, "eof-reached", MPV_FORMAT_FLAG);
        MpvLibrary::Get().observeProperty(m_mpv, kIdle, "idle-active", MPV_FORMAT_FLAG);

        char apiType[] = MPV_RENDER_API_TYPE_SW;
        mpv_render_param params[] = {{MPV_RENDER_PARAM_API_TYPE, apiType},
                                     {MPV_RENDER_PARAM_INVALID, nullptr}};
        if (const int error = MpvLibrary::Get().renderContextCreate(&m_render, m_mpv, params);
            error < 0)
            throw StartFailure("software renderer", error);
    } catch (...) {
        MpvLibrary::Get().terminateDestroy(m_mpv);
        throw;
    }
    MpvLibrary::Get().renderContextSetUpdateCallback(m_render, &MpvSession::OnRenderUpdate, this);
    MpvLibrary::Get().setWakeupCallback(m_mpv, &MpvSession::OnWakeup, this);
}

MpvSession::~MpvSession() {
    // Ending the file while still rendering lets the video output close at once; freeing the
    // renderer under a running video output makes it wait for a frame that never comes.
    StopAndWait(std::chrono::seconds(5));
    MpvLibrary::Get().renderContextFree(m_render);
    MpvLibrary::Get().setWakeupCallback(m_mpv, nullptr, nullptr);
    MpvLibrary::Get().terminateDestroy(m_mpv);
}

void MpvSession::SetVideoWindow(VideoWindow* window) {
    m_window = window;
}

int MpvSession::LoadFile(const std::string& path) {
    // Answers about an earlier file are of no use any more.
    m_flagReplies.clear();
    const int error = Command({"loadfile", path, "replace"});
    if (error == 0)
        ++m_loadsRequested;
    return error;
}

bool MpvSession::StopAndWait(std::chrono::milliseconds timeout) {
    // A stop that reaches the player before a file it was told to load has started leaves
    // that file unstarted and unended, and no event would tell; so the file starts first.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    WaitUntil([this] { return m_events.filesStarted >= m_loadsRequested; }, timeout);
    Command({"stop"});
    return WaitUntil(
        [this] {
            return m_events.idle && m_events.filesStarted >= m_loadsRequested &&
                   m_events.filesEnded >= m_events.filesStarted;
        },
        std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                     deadline - std::chrono::steady_clock::now()),
                 std::chrono::milliseconds(0)));
}

int MpvSession::Command(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return MpvLibrary::Get().command(m_mpv, argv.data());
}

int MpvSession::SetProperty(const char* name, const std::string& value) {
    return MpvLibrary::Get().setPropertyString(m_mpv, name, value.c_str());
}

std::optional<double> MpvSession::DoubleProperty(const char* name) {
    double value = 0;
    if (MpvLibrary::Get().getProperty(m_mpv, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return std::nullopt;
    return value;
}

std::optional<bool> MpvSession::FlagProperty(const char* name) {
    int value = 0;
    if (MpvLibrary::Get().getProperty(m_mpv, name, MPV_FORMAT_FLAG, &value) < 0)
        return std::nullopt;
    return value != 0;
}

std::uint64_t MpvSession::NextRequest() {
    return kFirstRequest + ++m_lastRequest;
}

std::uint64_t MpvSession::RequestFlag(const char* name) {
    const std::uint64_t request = NextRequest();
    if (MpvLibrary::Get().getPropertyAsync(m_mpv, request, name, MPV_FORMAT_FLAG) < 0)
        m_flagReplies[request] = std::nullopt;
    return request;
}

std::optional<std::optional<bool>> MpvSession::FlagReply(std::uint64_t request) const {
    const auto reply = m_flagReplies.find(request);
    if (reply == m_flagReplies.end())
        return std::nullopt;
    return reply->second;
}

void MpvSession::SetPumpHandler(std::function<void()> handler) {
    m_pumpHandler = std::move(handler);
}

bool MpvSession::WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        Pump();
        if (done())
            return true;
        std::unique_lock lock(m_mutex);
        const bool woken = m_wake.wait_until(
            lock, deadline, [this] { return m_eventsPending.load() || m_renderPending.load(); });
        if (!woken) {
            lock.unlock();
            Pump();
            return done();
        }
    }
}

void MpvSession::Pump() {
    // Rendering first: the player may be holding a seek until its frame is shown.
    if (m_renderPending)
        ServiceRender();
    if (m_eventsPending)
        DrainEvents();
    if (m_pumpHandler)
        m_pumpHandler();
}

void MpvSession::Redraw() {
    if (m_window && !m_events.videoSize.isEmpty())
        RenderFrame();
}

void MpvSession::DrainEvents() {
    m_eventsPending = false;
    for (;;) {
        const mpv_event* event = MpvLibrary::Get().waitEvent(m_mpv, 0);
        switch (event->event_id) {
        case MPV_EVENT_NONE:
            return;
        case MPV_EVENT_START_FILE:
            ++m_events.filesStarted;
            m_events.idle = false;
            m_events.eofReached = false;
            m_events.quarterTurns = 0;
            m_events.quarterTurnsKnown = false;
            m_turnsRequest = 0;
            break;
        case MPV_EVENT_FILE_LOADED:
            ++m_events.filesLoaded;
            // Not waited for: the player's core may be waiting for its first frame to be
            // rendered on this very thread.
            m_turnsRequest = NextRequest();
            if (MpvLibrary::Get().getPropertyAsync(m_mpv, m_turnsRequest,
                                                   "current-tracks/video/demux-rotation",
                                                   MPV_FORMAT_INT64) < 0) {
                m_turnsRequest = 0;
                m_events.quarterTurnsKnown = true;
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto* ended = static_cast<const mpv_event_end_file*>(event->data);
            ++m_events.filesEnded;
            m_events.endReason = ended->reason;
            m_events.endError = ended->error;
            break;
        }
        case MPV_EVENT_SEEK:
            ++m_events.seeks;
            m_events.restartPending = true;
            break;
        case MPV_EVENT_PLAYBACK_RESTART:
            ++m_events.restarts;
            m_events.restartPending = false;
            break;
        case MPV_EVENT_GET_PROPERTY_REPLY: {
            if (event->reply_userdata == m_turnsRequest && m_turnsRequest != 0) {
                TakeStoredQuarterTurns(*event);
                break;
            }
            const auto* property = static_cast<const mpv_event_property*>(event->data);
            std::optional<bool> flag;
            if (event->error >= 0 && property->format == MPV_FORMAT_FLAG && property->data)
                flag = *static_cast<const int*>(property->data) != 0;
            m_flagReplies[event->reply_userdata] = flag;
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* property = static_cast<const mpv_event_property*>(event->data);
            const bool known = property->format != MPV_FORMAT_NONE && property->data;
            if (event->reply_userdata == kEofReached || event->reply_userdata == kIdle) {
                const bool flag = known && *static_cast<const int*>(property->data) != 0;
                (event->reply_userdata == kEofReached ? m_events.eofReached : m_events.idle) = flag;
            } else if (event->reply_userdata == kDisplayWidth ||
                       event->reply_userdata == kDisplayHeight) {
                const int extent =
                    known ? static_cast<int>(*static_cast<const std::int64_t*>(property->data)) : 0;
                const QSize before = m_events.videoSize;
                if (event->reply_userdata == kDisplayWidth)
                    m_events.videoSize.setWidth(extent);
                else
                    m_events.videoSize.setHeight(extent);
                // The first frame was consumed before its size was known: paint it now.
                if (m_events.videoSize != before)
                    Redraw();
            }
            break;
        }
        default:
            break;
        }
    }
}

// mpv reads the display matrix as whole degrees clockwise (unavailable when there is none);
// a matrix written with float rounding may say 89 or 271, so it is taken to the nearest
// quarter turn. A frame shown before the answer came is painted again, turned.
void MpvSession::TakeStoredQuarterTurns(const mpv_event& reply) {
    m_turnsRequest = 0;
    const auto* property = static_cast<const mpv_event_property*>(reply.data);
    std::int64_t degrees = 0;
    if (reply.error >= 0 && property->format == MPV_FORMAT_INT64 && property->data)
        degrees = *static_cast<const std::int64_t*>(property->data);
    const int turns = static_cast<int>((degrees % 360 + 360 + 45) / 90 % 4);
    m_events.quarterTurnsKnown = true;
    if (turns == m_events.quarterTurns)
        return;
    m_events.quarterTurns = turns;
    Redraw();
}

void MpvSession::ServiceRender() {
    m_renderPending = false;
    if (MpvLibrary::Get().renderContextUpdate(m_render) & MPV_RENDER_UPDATE_FRAME)
        RenderFrame();
}

void MpvSession::RenderFrame() {
    // The UI thread must not sleep until a frame's display time.
    int blockForTargetTime = 0;
    if (m_window && !m_events.videoSize.isEmpty()) {
        m_window->PresentFrame(
            m_events.videoSize, m_events.quarterTurns,
            [&](void* pixels, QSize size, std::size_t stride) {
                int extent[2] = {size.width(), size.height()};
                char format[] = "bgr0";
                mpv_render_param params[] = {
                    {MPV_RENDER_PARAM_SW_SIZE, extent},
                    {MPV_RENDER_PARAM_SW_FORMAT, format},
                    {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                    {MPV_RENDER_PARAM_SW_POINTER, pixels},
                    {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
                    {MPV_RENDER_PARAM_INVALID, nullptr}};
                MpvLibrary::Get().renderContextRender(m_render, params);
            });
        return;
    }
    // Nowhere to paint (or the size is not known yet): take the frame so playback goes on.
    int skip = 1;
    mpv_render_param params[] = {{MPV_RENDER_PARAM_SKIP_RENDERING, &skip},
                                 {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &blockForTargetTime},
                                 {MPV_RENDER_PARAM_INVALID, nullptr}};
    MpvLibrary::Get().renderContextRender(m_render, params);
}

void MpvSession::Signal(std::atomic<bool>& pending, std::atomic<bool>& posted) {
    {
        std::lock_guard lock(m_mutex);
        pending = true;
    }
    m_wake.notify_all();
    if (!posted.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this, &posted] {
                posted = false;
                Pump();
            },
            Qt::QueuedConnection);
    }
}

void MpvSession::OnWakeup(void* self) {
    auto* session = static_cast<MpvSession*>(self);
    session->Signal(session->m_eventsPending, session->m_eventsPosted);
}

void MpvSession::OnRenderUpdate(void* self) {
    auto* session = static_cast<MpvSession*>(self);
    session->Signal(session->m_renderPending, session->m_renderPosted);
}

} // namespace pocketreel
