#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct mpv_event;
struct mpv_handle;
struct mpv_render_context;

namespace pocketreel {

class VideoWindow;

// What the player has told us through its events, kept on the UI thread.
struct PlayerEvents {
    int filesStarted = 0;
    int filesLoaded = 0;
    int filesEnded = 0;
    int endReason = 0; // mpv_end_file_reason of the last ended file
    int endError = 0;  // its mpv error code, 0 when none
    int seeks = 0;
    int restarts = 0;
    bool restartPending = false; // a seek has started and no frame of it was shown yet
    bool eofReached = false;
    bool idle = true;
    QSize videoSize; // display size of the picture as stored, empty while unknown
    // Quarter turns clockwise that stand the stored picture upright (its display matrix, as
    // a phone writes it); the player itself is told not to turn it. Asked for when a file has
    // loaded, and known a little later.
    int quarterTurns = 0;
    bool quarterTurnsKnown = false;
};

// One libmpv player with the software renderer, driven from the thread that created it.
// mpv's callbacks only post queued calls (and wake a blocking wait); events are drained and
// frames rendered on the owning thread. Waits keep rendering, because mpv holds a seek or a
// load until its first frame has been rendered.
class MpvSession : public QObject {
    Q_OBJECT

public:
    // Throws std::runtime_error when libmpv cannot start (for one, a numeric locale
    // other than "C").
    explicit MpvSession(const std::string& audioOutput);
    ~MpvSession() override;
    MpvSession(const MpvSession&) = delete;
    MpvSession& operator=(const MpvSession&) = delete;

    void SetVideoWindow(VideoWindow* window);

    // Starts loading a file (paused or not as the "pause" property says).
    int LoadFile(const std::string& path);
    // The player holds a file, or was told to load one: a stop has something to end. (Its
    // idle flag alone still says idle for a while after a load was asked for.)
    bool HasFile() const {
        return !m_events.idle || m_events.filesStarted < m_loadsRequested ||
               m_events.filesEnded < m_events.filesStarted;
    }
    // Ends the file (and any playlist it led to) and waits until the player is idle.
    bool StopAndWait(std::chrono::milliseconds timeout);

    // mpv error code (0 on success) of a command such as {"seek", "2", "absolute+exact"}.
    int Command(const std::vector<std::string>& arguments);
    int SetProperty(const char* name, const std::string& value);
    std::optional<double> DoubleProperty(const char* name);
    std::optional<bool> FlagProperty(const char* name);
    // Asks for a flag without waiting for the player, whose core may be waiting for a frame
    // to be rendered on this very thread; the answer arrives with the events (FlagReply).
    std::uint64_t RequestFlag(const char* name);
    // The answer to a request once it has arrived: the flag, or none when the player has no
    // such property.
    std::optional<std::optional<bool>> FlagReply(std::uint64_t request) const;

    // Runs after every Pump, once the events and frames so far are handled; none by default.
    void SetPumpHandler(std::function<void()> handler);

    // Drains pending events and renders until done() holds; false when the time ran out.
    bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Handles whatever the player has posted so far.
    void Pump();

    const PlayerEvents& Events() const { return m_events; }

    // Paints the current frame again (the window changed size or the video size arrived).
    void Redraw();

private:
    void DrainEvents();
    // A reply id for an asynchronous request, never one of the observed properties'.
    std::uint64_t NextRequest();
    void TakeStoredQuarterTurns(const mpv_event& reply);
    void ServiceRender();
    void RenderFrame();
    // From mpv's threads: marks the work, wakes a blocking wait and posts one queued Pump.
    void Signal(std::atomic<bool>& pending, std::atomic<bool>& posted);

    static void OnWakeup(void* self);
    static void OnRenderUpdate(void* self);

    int m_loadsRequested = 0;
    std::uint64_t m_lastRequest = 0;
    std::uint64_t m_turnsRequest = 0; // the request for the loaded file's display matrix
    std::map<std::uint64_t, std::optional<bool>> m_flagReplies;
    std::function<void()> m_pumpHandler;
    mpv_handle* m_mpv = nullptr;
    mpv_render_context* m_render = nullptr;
    QPointer<VideoWindow> m_window;
    PlayerEvents m_events;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_eventsPending{false};
    std::atomic<bool> m_renderPending{false};
    std::atomic<bool> m_eventsPosted{false};
    std::atomic<bool> m_renderPosted{false};
};

} // namespace pocketreel
