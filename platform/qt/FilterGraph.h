#pragma once

#include "core/MediaGraph.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QThread;

namespace pocketreel {

class VideoWindow;
class MpvSession;

// libmpv refuses to start under a numeric locale other than "C". The owner of the
// QApplication calls this right after creating it (QApplication adopts the user's locale).
void UseCNumericLocale();

// The preview graph: one video file played by libmpv, painted into a VideoWindow, seekable
// in 100-ns units. Everything runs on the thread that created it (the UI thread); mpv's own
// threads only post queued calls to it. mpv has no "stopped" state and keeps a file open and
// paused at its end, so the graph keeps what the user asked for (stopped, paused, playing)
// itself: a graph that ran to its stop position still reports gsPlaying.
class FilterGraph : public QObject, public MediaGraph {
    Q_OBJECT

public:
    explicit FilterGraph(QObject* parent = nullptr);
    ~FilterGraph() override;
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // mpv's audio output for graphs created afterwards ("null" in tests); empty = mpv's
    // default output, which falls back to no sound when no device answers.
    static void SetAudioOutput(const std::string& name);

    // Making the player takes a while (tens of milliseconds): a caller may make it ahead, on
    // another thread, for the graph to take (AdoptPlayer) instead of making its own when it is
    // first activated. owner is the graph's thread. Throws as activating the graph would.
    static std::unique_ptr<MpvSession> MakePlayer(QThread* owner);
    // Takes a player made by MakePlayer; one is dropped when the graph has a player already.
    void AdoptPlayer(std::unique_ptr<MpvSession> player);

    // Inactive: no file, no player. Setting inactive and then active leaves an empty graph.
    void SetActive(bool active);
    bool Active() const;

    // Where the frames are painted; may be null (frames are still consumed). Not owned.
    void SetVideoWindow(VideoWindow* window);
    VideoWindow* GetVideoWindow() const;

    // Loads the file paused and returns once its first frame is shown. Activates the graph
    // when it is inactive. Throws std::runtime_error ("Cannot render <path>: <reason>") for a
    // missing, empty or non-media file, a playlist, a still picture or a file without video;
    // the graph is then active and empty.
    void RenderFile(const std::string& path);
    // The same load without waiting: returns at once, and done runs later on this thread with
    // an empty text once the first frame is shown, or with the message RenderFile would throw.
    // A later RenderFile, StartRenderFile or SetActive(false) drops the load (done never runs).
    using RenderDone = std::function<void(const std::string& failure)>;
    void StartRenderFile(const std::string& path, RenderDone done);
    // A StartRenderFile is under way: its done has not run yet and it was not dropped.
    bool Rendering() const { return m_render != nullptr || m_renderDonePosted; }

    GraphState GetState() const override;
    std::int64_t GetDuration() override;
    std::int64_t GetCurrentPosition() override;
    void SetPositions(std::int64_t current, std::int64_t stop) override;
    void Play() override;
    void Pause() override;
    void Stop() override;

private:
    struct PendingRender;

    MpvSession& Session();
    void Attach(std::unique_ptr<MpvSession> session);
    void Close();
    void BeginRender(const std::string& path, RenderDone done, bool waited);
    void StartRenderClock();
    void AdvanceRender();
    void EndRender(const std::string& failure);
    bool SeekExactly(double seconds);
    void SettleLateLanding(double seconds);
    void SetWish(bool stopped, bool playing);
    void ApplyWishSoon();

    std::unique_ptr<MpvSession> m_session;   // created on first activation, kept until the end
    std::unique_ptr<PendingRender> m_render; // the load under way, if any
    std::uint64_t m_renderTicket = 0;        // raised whenever the graph is emptied
    bool m_renderDonePosted = false;         // a load is over and its done about to run
    QPointer<VideoWindow> m_window;
    bool m_active = false;
    bool m_loaded = false;     // a file is rendered: the graph is not empty
    bool m_stopped = false;    // Stop was the last of Play/Pause/Stop (also right after loading)
    bool m_playing = false;    // Play was the last of them
    bool m_wishPosted = false; // the player takes the wish when the event loop next runs
    // The stop position in 100-ns units; none when the file plays to its end.
    std::optional<std::int64_t> m_stop;
    bool m_spanIsEmpty = false; // the stop is the position sought: Play stays on its frame
};

} // namespace pocketreel
