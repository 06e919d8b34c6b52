#pragma once

#include "core/MediaGraph.h"
#include "core/TrimGeometry.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>

class QTimer;

// The trim bar under the preview: a begin marker, an end marker and a play head on a track
// that stands for the whole video. Dragging an element and letting go seeks the preview
// graph; while the graph runs, a timer moves the play head. The graph is only referenced.
// While interactive it also takes the keyboard focus: Left and Right move the play head by a
// second and Home and End put it on the begin and the end marker, seeking as a drag of the
// play head does; "[" and "]" put the begin or the end marker at the play head, as a drag of
// that marker let go there does (released() included).
class TrimBar : public QWidget {
    Q_OBJECT

public:
    explicit TrimBar(QWidget* parent = nullptr);
    ~TrimBar() override;

    // Mouse and keyboard interaction (and the focus) are off until the host turns them on;
    // drawing, the timer and the time operations work either way. Separate from QWidget's own
    // enabled state.
    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive);

    const QImage& beginMarkerPicture() const { return m_beginMarker; }
    const QImage& endMarkerPicture() const { return m_endMarker; }
    const QImage& spanPicture() const { return m_span; }
    const QImage& backgroundPicture() const { return m_background; }
    const QImage& playHeadPicture() const { return m_playHead; }
    // The positions stay.
    void setBeginMarkerPicture(const QImage& picture);
    // Each of these puts the markers back at the ends of the track.
    void setEndMarkerPicture(const QImage& picture);
    void setSpanPicture(const QImage& picture);
    // Its height becomes the bar's at the next reset.
    void setBackgroundPicture(const QImage& picture);
    void setPlayHeadPicture(const QImage& picture);

    pocketreel::MediaGraph* graph() const { return m_graph; }
    void setGraph(pocketreel::MediaGraph* graph) { m_graph = graph; }

    // Kept for the host; the play-head timer always runs at 500 ms.
    int interval() const { return m_interval; }
    void setInterval(int milliseconds) { m_interval = milliseconds; }

    // Height from the background, markers at the ends of the track, play head at its start.
    void reset();
    // Timer on, play head on the begin marker, the graph's position reported through
    // positionShown.
    void rewindToBeginMarker();
    void redraw();

    std::int64_t durationSeconds() const;
    std::int64_t positionSeconds() const;
    QString durationText() const;
    QString positionText() const;

    void setBeginSeconds(std::int64_t seconds);
    void setEndSeconds(std::int64_t seconds);
    // The span the markers stand for, in whole seconds.
    std::int64_t beginSeconds() const;
    std::int64_t endSeconds() const;
    QString beginText() const;
    QString endText() const;
    // Throws ConvertError for a malformed time before anything changes but the timer.
    void setSpan(const QString& begin, const QString& end);
    // Markers at the span, the graph seeked to its begin and stopping at its end, the play head
    // on the begin marker.
    void setSpanSeconds(std::int64_t beginSeconds, std::int64_t endSeconds);

    double beginPercent() const;
    double endPercent() const;
    double playHeadPercent() const;
    void setPlayHeadPercent(double percent);

    // Left edges of the begin marker, the end marker and the play head, in pixels.
    std::int32_t beginMarkerX() const { return m_beginX; }
    std::int32_t endMarkerX() const { return m_endX; }
    std::int32_t playHeadX() const { return m_playX; }
    bool isPlayTimerActive() const;

signals:
    // A drag has ended; the markers show the span the row should take.
    void released();
    // The time the play head stands for, whenever it moves.
    void positionShown(const QString& time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void grabAt(std::int32_t x);
    void dragTo(std::int32_t x);
    void releaseDrag();
    void onPlayTimer();

    void releaseGrabbed();
    void stepPlayHead(std::int64_t seconds);
    void putPlayHeadAt(std::int32_t x);
    void putMarkerAtPlayHead(pocketreel::TrimElement marker);
    void seekToPlayHead(pocketreel::MediaGraph& graph);
    void seekTo(pocketreel::MediaGraph& graph, std::int64_t start);
    void restartPaused(pocketreel::MediaGraph& graph);
    void clearGrabs();
    void startPlayTimer();
    void putMarkersAtTheEnds();
    void replacePicture(QImage& target, const QImage& picture);
    pocketreel::GraphState graphState() const;

    pocketreel::TrimGeometry trimGeometry() const;
    pocketreel::TrimPositions positions() const;
    void placeElements(const pocketreel::TrimPositions& positions);
    std::int32_t& grabOffset(pocketreel::TrimElement element);
    std::optional<pocketreel::TrimGrab> currentGrab();

    bool m_interactive = false;
    QImage m_beginMarker;
    QImage m_endMarker;
    QImage m_span;
    QImage m_background;
    QImage m_playHead;
    std::int32_t m_beginX = 0;
    std::int32_t m_endX = 0;
    std::int32_t m_grabBegin = pocketreel::kNotGrabbed;
    std::int32_t m_grabEnd = pocketreel::kNotGrabbed;
    std::int32_t m_grabSpan = pocketreel::kNotGrabbed;
    std::int32_t m_grabPlay = pocketreel::kNotGrabbed;
    std::int32_t m_playX = 0;
    pocketreel::MediaGraph* m_graph = nullptr;
    QTimer* m_playTimer = nullptr;
    int m_interval = 500;
    QImage m_composed; // the last composed picture, put on the screen by paintEvent
};
