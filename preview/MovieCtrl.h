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
class TMovieCtrl : public QWidget {
    Q_OBJECT

public:
    explicit TMovieCtrl(QWidget* parent = nullptr);
    ~TMovieCtrl() override;

    // Mouse interaction is off until the host turns it on; drawing, the timer and the
    // time operations work either way. Separate from QWidget's own enabled state.
    bool Enabled() const { return FEnabled; }
    void writeenable(bool value);

    const QImage& Cute1() const { return FCute1; }
    const QImage& Cute2() const { return FCute2; }
    const QImage& CuteBar() const { return FCuteBar; }
    const QImage& CuteBack() const { return FCuteBack; }
    const QImage& CutePlay() const { return FCutePlay; }
    void writePic1(const QImage& picture); // begin marker; the positions stay
    void writePic2(const QImage& picture); // end marker; markers back to the ends
    void writePic3(const QImage& picture); // bar between the markers; markers back to the ends
    // background; markers back to the ends, its height the control's at the next reset
    void writePic4(const QImage& picture);
    void writePic5(const QImage& picture); // play head; markers back to the ends

    pocketreel::MediaGraph* FilterGraph() const { return FFilterGraph; }
    void SetFilterGraph(pocketreel::MediaGraph* graph) { FFilterGraph = graph; }

    // Kept for the host; the play-head timer always runs at 500 ms.
    int Interval() const { return FInterval; }
    void SetInterval(int value) { FInterval = value; }

    // Height from the background, markers at the ends of the track, play head at its start.
    void Init();
    void MouseSize();
    // Timer on, play head on the begin marker, the graph's position reported through OnPlay.
    void Rfresh();
    void DrawBitmap();

    std::int64_t GetDuration() const; // whole seconds
    std::int64_t GetPosition() const; // whole seconds
    QString GetTotalTime() const;
    QString GetTickCount() const;

    void SetFirstTime(std::int64_t seconds);
    void SetEndTime(std::int64_t seconds);
    QString GetFirstTime() const;
    QString GetEndTime() const;
    // Throws ConvertError for a malformed time before anything changes but the timer.
    void SetFirstAndEndTime(const QString& first, const QString& end);

    double GetFstIndex() const;
    double GetEndIndex() const;
    double GetPlayIndex() const;
    void SetPlayIndex(double percent);

    // Left edges of the begin marker, the end marker and the play head, in pixels.
    std::int32_t FirstX() const { return FFirstX; }
    std::int32_t EndX() const { return FEndX; }
    std::int32_t PlayX() const { return FPlayX; }
    bool PlayTimerActive() const;

signals:
    void OnRelease(TMovieCtrl* sender);
    void OnPlay(TMovieCtrl* sender, const QString& time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void MouseDown1(std::int32_t x);
    void MouseMove(std::int32_t x);
    void MouseUp1();
    void OnTimer();

    void ReleaseGrabbed();
    void SeekToPlayHead(pocketreel::MediaGraph& graph);
    void RestartPaused(pocketreel::MediaGraph& graph);
    void ClearGrabs();
    void EnablePlayTimer();
    void ResetMarkers();
    void ReplacePicture(QImage& target, const QImage& picture);
    pocketreel::GraphState CurrentGraphState() const;

    pocketreel::TrimGeometry Geometry() const;
    pocketreel::TrimPositions Positions() const;
    void PlaceElements(const pocketreel::TrimPositions& positions);
    std::int32_t& GrabOffset(pocketreel::TrimElement element);
    std::optional<pocketreel::TrimGrab> CurrentGrab();

    bool FEnabled = false;
    QImage FCute1;
    QImage FCute2;
    QImage FCuteBar;
    QImage FCuteBack;
    QImage FCutePlay;
    std::int32_t FFirstX = 0;
    std::int32_t FEndX = 0;
    std::int32_t FGrabFirst = pocketreel::kNotGrabbed;
    std::int32_t FGrabEnd = pocketreel::kNotGrabbed;
    std::int32_t FGrabRange = pocketreel::kNotGrabbed;
    std::int32_t FGrabPlay = pocketreel::kNotGrabbed;
    std::int32_t FPlayX = 0;
    pocketreel::MediaGraph* FFilterGraph = nullptr;
    QTimer* FPlayTimer = nullptr;
    int FInterval = 500;
    QImage FImage; // the last composed picture, put on the screen by paintEvent
};
