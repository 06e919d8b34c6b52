#include "preview/MovieCtrl.h"

#include "app/PocketReelApplication.h"

#include "core/TimeText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QTimer>

#include <cmath>
#include <exception>
#include <utility>

using pocketreel::GraphState;
using pocketreel::kNotGrabbed;
using pocketreel::kUnitsPerSecond;
using pocketreel::TrimElement;

namespace {

constexpr int kPlayTimerPeriodMs = 500;

QString TimeText(std::int64_t seconds) {
    return QString::fromStdString(pocketreel::FrameToTime(seconds));
}

// A rectangle given by its edges, right and bottom excluded, as the pictures are placed.
QRect Edges(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

// A pointer left of the control gives a negative x here; like the large values the old
// unsigned coordinate gave, it lies outside 0..W, so such moves are ignored.
std::int32_t PointerX(const QMouseEvent* event) {
    return static_cast<std::int32_t>(std::floor(event->position().x()));
}

} // namespace

TMovieCtrl::TMovieCtrl(QWidget* parent) : QWidget(parent), FPlayTimer(new QTimer(this)) {
    // Every redraw covers the whole control with the composed picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FPlayTimer->setInterval(kPlayTimerPeriodMs);
    connect(FPlayTimer, &QTimer::timeout, this, &TMovieCtrl::OnTimer);
    FFirstX = 0;
    FEndX = width() - FCute2.width();
}

TMovieCtrl::~TMovieCtrl() = default;

void TMovieCtrl::writeenable(bool value) {
    FEnabled = value;
}

void TMovieCtrl::writePic1(const QImage& picture) {
    ReplacePicture(FCute1, picture);
    DrawBitmap();
}

void TMovieCtrl::writePic2(const QImage& picture) {
    ReplacePicture(FCute2, picture);
    ResetMarkers();
    DrawBitmap();
}

void TMovieCtrl::writePic3(const QImage& picture) {
    ReplacePicture(FCuteBar, picture);
    ResetMarkers();
    DrawBitmap();
}

void TMovieCtrl::writePic4(const QImage& picture) {
    ReplacePicture(FCuteBack, picture);
    ResetMarkers();
    DrawBitmap();
}

void TMovieCtrl::writePic5(const QImage& picture) {
    ReplacePicture(FCutePlay, picture);
    ResetMarkers();
    DrawBitmap();
}

void TMovieCtrl::ReplacePicture(QImage& target, const QImage& picture) {
    // Pictures are drawn opaque; holding them in the composed image's own format keeps
    // every redraw a plain copy.
    target = picture.convertToFormat(QImage::Format_RGB32);
}

void TMovieCtrl::ResetMarkers() {
    const pocketreel::TrimPositions reset = pocketreel::ResetPositions(Geometry());
    FFirstX = reset.FirstX;
    FEndX = reset.EndX;
}

void TMovieCtrl::Init() {
    const int backHeight = FCuteBack.height();
    // Resizing a visible control comes back here through resizeEvent before this goes on.
    if (backHeight != 0 && backHeight != height())
        resize(width(), backHeight);
    PlaceElements(pocketreel::ResetPositions(Geometry()));
    DrawBitmap();
}

void TMovieCtrl::MouseSize() {
    Init();
}

void TMovieCtrl::Rfresh() {
    EnablePlayTimer();
    FPlayX = FFirstX + FCute1.width();
    emit OnPlay(this, GetTickCount());
    DrawBitmap();
}

void TMovieCtrl::DrawBitmap() {
    // Composed apart and shown with one copy, so drags and timer ticks do not flicker.
    QImage image(size(), QImage::Format_RGB32);
    if (!image.isNull()) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(rect(), FCuteBack);
        painter.drawImage(Edges(FFirstX + FCute1.width(), 0, FEndX, FCuteBar.height()), FCuteBar);
        painter.drawImage(Edges(FFirstX, 0, FFirstX + FCute1.width(), FCute1.height()), FCute1);
        painter.drawImage(Edges(FEndX, 0, FEndX + FCute2.width(), FCute2.height()), FCute2);
        painter.drawImage(Edges(FPlayX, 0, FPlayX + FCutePlay.width(), FCutePlay.height()),
                          FCutePlay);
    }
    FImage = std::move(image);
    update();
}

void TMovieCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, FImage);
}

std::int64_t TMovieCtrl::GetDuration() const {
    return FFilterGraph ? FFilterGraph->GetDuration() / kUnitsPerSecond : 0;
}

std::int64_t TMovieCtrl::GetPosition() const {
    return FFilterGraph ? FFilterGraph->GetCurrentPosition() / kUnitsPerSecond : 0;
}

QString TMovieCtrl::GetTotalTime() const {
    return TimeText(GetDuration());
}

QString TMovieCtrl::GetTickCount() const {
    return TimeText(GetPosition());
}

void TMovieCtrl::SetFirstTime(std::int64_t seconds) {
    FFirstX = pocketreel::FirstXAt(Geometry(), seconds, GetDuration());
    DrawBitmap();
}

void TMovieCtrl::SetEndTime(std::int64_t seconds) {
    FEndX = pocketreel::EndXAt(Geometry(), seconds, GetDuration());
    DrawBitmap();
}

QString TMovieCtrl::GetFirstTime() const {
    return TimeText(pocketreel::FirstSeconds(Geometry(), FFirstX, GetDuration()));
}

QString TMovieCtrl::GetEndTime() const {
    return TimeText(pocketreel::EndSeconds(Geometry(), FEndX, GetDuration()));
}

void TMovieCtrl::SetFirstAndEndTime(const QString& first, const QString& end) {
    FPlayTimer->stop();
    const std::int64_t firstSeconds = pocketreel::TimeTextToSeconds(first.toStdString());
    const std::int64_t endSeconds = pocketreel::TimeTextToSeconds(end.toStdString());
    SetFirstTime(firstSeconds);
    SetEndTime(endSeconds);
    // Shown by the caller's next redraw.
    FPlayX = FCute1.width() + FFirstX;
    if (FFilterGraph) {
        // The exact times, not the markers the pixel grid has rounded.
        FFilterGraph->SetPositions(firstSeconds * kUnitsPerSecond, endSeconds * kUnitsPerSecond);
        RestartPaused(*FFilterGraph);
    }
    emit OnPlay(this, TimeText(firstSeconds));
}

double TMovieCtrl::GetFstIndex() const {
    return pocketreel::FirstPercent(Geometry(), FFirstX);
}

double TMovieCtrl::GetEndIndex() const {
    return pocketreel::EndPercent(Geometry(), FEndX);
}

double TMovieCtrl::GetPlayIndex() const {
    return pocketreel::PlayPercent(Geometry(), FPlayX);
}

void TMovieCtrl::SetPlayIndex(double percent) {
    FPlayX = pocketreel::PlayXAtPercent(Geometry(), percent);
    DrawBitmap();
}

bool TMovieCtrl::PlayTimerActive() const {
    return FPlayTimer->isActive();
}

void TMovieCtrl::mousePressEvent(QMouseEvent* event) {
    if (!FEnabled || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    MouseDown1(PointerX(event));
}

void TMovieCtrl::mouseMoveEvent(QMouseEvent* event) {
    if (!FEnabled || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    MouseMove(PointerX(event));
}

void TMovieCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (!FEnabled || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    RunShowingErrors([this] { MouseUp1(); });
}

void TMovieCtrl::resizeEvent(QResizeEvent*) {
    MouseSize();
}

void TMovieCtrl::moveEvent(QMoveEvent*) {
    MouseSize();
}

void TMovieCtrl::MouseDown1(std::int32_t x) {
    // Off until the release, also when the press hits nothing.
    FPlayTimer->stop();
    if (const auto grab = pocketreel::GrabAt(Geometry(), Positions(), x))
        GrabOffset(grab->Element) = grab->Offset;
}

void TMovieCtrl::MouseMove(std::int32_t x) {
    if (!pocketreel::AcceptsMoveTo(Geometry(), x))
        return;
    const auto grab = CurrentGrab();
    if (!grab)
        return;
    PlaceElements(pocketreel::DragTo(Geometry(), Positions(), *grab, x));
    DrawBitmap();
}

void TMovieCtrl::MouseUp1() {
    // A failed seek must not leave the bar in a drag: end it, then let the error be shown.
    std::exception_ptr failure;
    try {
        ReleaseGrabbed();
    } catch (...) {
        failure = std::current_exception();
    }
    ClearGrabs();
    DrawBitmap();
    EnablePlayTimer();
    if (failure)
        std::rethrow_exception(failure);
}

void TMovieCtrl::ReleaseGrabbed() {
    bool grabbed = false;
    for (const TrimElement element : pocketreel::kTrimElementOrder) {
        if (GrabOffset(element) == kNotGrabbed)
            continue;
        grabbed = true;
        emit OnRelease(this);
        FPlayX = pocketreel::PlayXAfterRelease(Geometry(), Positions(), element);
    }
    if (grabbed && CurrentGraphState() != GraphState::gsUninitialized)
        SeekToPlayHead(*FFilterGraph);
}

void TMovieCtrl::SeekToPlayHead(pocketreel::MediaGraph& graph) {
    const GraphState state = graph.GetState();
    if (state == GraphState::gsStopped || state == GraphState::gsPlaying)
        graph.Pause();
    const std::int64_t duration = graph.GetDuration() / kUnitsPerSecond;
    const std::int64_t start = pocketreel::SeekStart(Geometry(), FPlayX, duration);
    const std::int64_t stop = pocketreel::SeekStop(Geometry(), FEndX, duration);
    graph.SetPositions(start, stop);
    RestartPaused(graph);
    emit OnPlay(this, TimeText(start / kUnitsPerSecond));
}

// Leaves the graph paused on the frame at its new position, ready to play up to the stop.
void TMovieCtrl::RestartPaused(pocketreel::MediaGraph& graph) {
    graph.Stop();
    graph.Play();
    graph.Pause();
}

void TMovieCtrl::OnTimer() {
    const GraphState state = CurrentGraphState();
    if (state != GraphState::gsPlaying && state != GraphState::gsPaused)
        return;
    FPlayX = pocketreel::PlayXAt(Geometry(), GetPosition(), GetDuration());
    DrawBitmap();
    emit OnPlay(this, GetTickCount());
}

void TMovieCtrl::ClearGrabs() {
    for (const TrimElement element : pocketreel::kTrimElementOrder)
        GrabOffset(element) = kNotGrabbed;
}

void TMovieCtrl::EnablePlayTimer() {
    // Turning on a running timer leaves its rhythm alone.
    if (!FPlayTimer->isActive())
        FPlayTimer->start();
}

GraphState TMovieCtrl::CurrentGraphState() const {
    return FFilterGraph ? FFilterGraph->GetState() : GraphState::gsUninitialized;
}

pocketreel::TrimGeometry TMovieCtrl::Geometry() const {
    return {width(), FCute1.width(), FCute2.width(), FCutePlay.width()};
}

pocketreel::TrimPositions TMovieCtrl::Positions() const {
    return {FFirstX, FEndX, FPlayX};
}

void TMovieCtrl::PlaceElements(const pocketreel::TrimPositions& positions) {
    FFirstX = positions.FirstX;
    FEndX = positions.EndX;
    FPlayX = positions.PlayX;
}

std::int32_t& TMovieCtrl::GrabOffset(TrimElement element) {
    switch (element) {
    case TrimElement::First:
        return FGrabFirst;
    case TrimElement::End:
        return FGrabEnd;
    case TrimElement::Range:
        return FGrabRange;
    case TrimElement::Play:
        break;
    }
    return FGrabPlay;
}

std::optional<pocketreel::TrimGrab> TMovieCtrl::CurrentGrab() {
    for (const TrimElement element : pocketreel::kTrimElementOrder) {
        if (GrabOffset(element) != kNotGrabbed)
            return pocketreel::TrimGrab{element, GrabOffset(element)};
    }
    return std::nullopt;
}
