#include "preview/TrimBar.h"

#include "widgets/ErrorDisplay.h"

#include "core/TimeText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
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

TrimBar::TrimBar(QWidget* parent) : QWidget(parent), m_playTimer(new QTimer(this)) {
    // Every redraw covers the whole control with the composed picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_playTimer->setInterval(kPlayTimerPeriodMs);
    connect(m_playTimer, &QTimer::timeout, this, &TrimBar::onPlayTimer);
    m_beginX = 0;
    m_endX = width() - m_endMarker.width();
    setAccessibleName(QStringLiteral("Trim bar"));
    setAccessibleDescription(
        QStringLiteral("Left and Right move the play head by one second, Home and End put it on "
                       "the begin and the end marker; [ and ] put the begin and the end marker "
                       "at the play head."));
}

TrimBar::~TrimBar() = default;

void TrimBar::setInteractive(bool interactive) {
    m_interactive = interactive;
    setFocusPolicy(interactive ? Qt::StrongFocus : Qt::NoFocus);
}

void TrimBar::setBeginMarkerPicture(const QImage& picture) {
    replacePicture(m_beginMarker, picture);
    redraw();
}

void TrimBar::setEndMarkerPicture(const QImage& picture) {
    replacePicture(m_endMarker, picture);
    putMarkersAtTheEnds();
    redraw();
}

void TrimBar::setSpanPicture(const QImage& picture) {
    replacePicture(m_span, picture);
    putMarkersAtTheEnds();
    redraw();
}

void TrimBar::setBackgroundPicture(const QImage& picture) {
    replacePicture(m_background, picture);
    putMarkersAtTheEnds();
    redraw();
}

void TrimBar::setPlayHeadPicture(const QImage& picture) {
    replacePicture(m_playHead, picture);
    putMarkersAtTheEnds();
    redraw();
}

void TrimBar::replacePicture(QImage& target, const QImage& picture) {
    // Pictures are drawn opaque; holding them in the composed image's own format keeps
    // every redraw a plain copy.
    target = picture.convertToFormat(QImage::Format_RGB32);
}

void TrimBar::putMarkersAtTheEnds() {
    const pocketreel::TrimPositions reset = pocketreel::ResetPositions(trimGeometry());
    m_beginX = reset.FirstX;
    m_endX = reset.EndX;
}

void TrimBar::reset() {
    const int backHeight = m_background.height();
    // Resizing a visible control comes back here through resizeEvent before this goes on.
    if (backHeight != 0 && backHeight != height())
        resize(width(), backHeight);
    placeElements(pocketreel::ResetPositions(trimGeometry()));
    redraw();
}

void TrimBar::rewindToBeginMarker() {
    startPlayTimer();
    m_playX = m_beginX + m_beginMarker.width();
    emit positionShown(positionText());
    redraw();
}

void TrimBar::redraw() {
    // Composed apart and shown with one copy, so drags and timer ticks do not flicker.
    QImage image(size(), QImage::Format_RGB32);
    if (!image.isNull()) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.drawImage(rect(), m_background);
        painter.drawImage(Edges(m_beginX + m_beginMarker.width(), 0, m_endX, m_span.height()),
                          m_span);
        painter.drawImage(
            Edges(m_beginX, 0, m_beginX + m_beginMarker.width(), m_beginMarker.height()),
            m_beginMarker);
        painter.drawImage(Edges(m_endX, 0, m_endX + m_endMarker.width(), m_endMarker.height()),
                          m_endMarker);
        painter.drawImage(Edges(m_playX, 0, m_playX + m_playHead.width(), m_playHead.height()),
                          m_playHead);
    }
    m_composed = std::move(image);
    update();
}

void TrimBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_composed);
    // Reached with the keyboard, the bar shows a light frame: the style's own focus frame is
    // too faint on the bar's dark pictures.
    QStyleOption state;
    state.initFrom(this);
    if (hasFocus() && state.state.testFlag(QStyle::State_KeyboardFocusChange)) {
        painter.setPen(palette().color(QPalette::Highlight).lighter(160));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

std::int64_t TrimBar::durationSeconds() const {
    return m_graph ? m_graph->GetDuration() / kUnitsPerSecond : 0;
}

std::int64_t TrimBar::positionSeconds() const {
    return m_graph ? m_graph->GetCurrentPosition() / kUnitsPerSecond : 0;
}

QString TrimBar::durationText() const {
    return TimeText(durationSeconds());
}

QString TrimBar::positionText() const {
    return TimeText(positionSeconds());
}

void TrimBar::setBeginSeconds(std::int64_t seconds) {
    m_beginX = pocketreel::FirstXAt(trimGeometry(), seconds, durationSeconds());
    redraw();
}

void TrimBar::setEndSeconds(std::int64_t seconds) {
    m_endX = pocketreel::EndXAt(trimGeometry(), seconds, durationSeconds());
    redraw();
}

std::int64_t TrimBar::beginSeconds() const {
    return pocketreel::FirstSeconds(trimGeometry(), m_beginX, durationSeconds());
}

std::int64_t TrimBar::endSeconds() const {
    return pocketreel::EndSeconds(trimGeometry(), m_endX, durationSeconds());
}

QString TrimBar::beginText() const {
    return TimeText(beginSeconds());
}

QString TrimBar::endText() const {
    return TimeText(endSeconds());
}

void TrimBar::setSpan(const QString& begin, const QString& end) {
    m_playTimer->stop();
    setSpanSeconds(pocketreel::TimeTextToSeconds(begin.toStdString()),
                   pocketreel::TimeTextToSeconds(end.toStdString()));
}

void TrimBar::setSpanSeconds(std::int64_t beginSeconds, std::int64_t endSeconds) {
    m_playTimer->stop();
    setBeginSeconds(beginSeconds);
    setEndSeconds(endSeconds);
    // Shown by the caller's next redraw.
    m_playX = m_beginMarker.width() + m_beginX;
    if (m_graph) {
        // The exact times, not the markers the pixel grid has rounded.
        m_graph->SetPositions(beginSeconds * kUnitsPerSecond, endSeconds * kUnitsPerSecond);
        restartPaused(*m_graph);
    }
    emit positionShown(TimeText(beginSeconds));
}

double TrimBar::beginPercent() const {
    return pocketreel::FirstPercent(trimGeometry(), m_beginX);
}

double TrimBar::endPercent() const {
    return pocketreel::EndPercent(trimGeometry(), m_endX);
}

double TrimBar::playHeadPercent() const {
    return pocketreel::PlayPercent(trimGeometry(), m_playX);
}

void TrimBar::setPlayHeadPercent(double percent) {
    m_playX = pocketreel::PlayXAtPercent(trimGeometry(), percent);
    redraw();
}

bool TrimBar::isPlayTimerActive() const {
    return m_playTimer->isActive();
}

void TrimBar::mousePressEvent(QMouseEvent* event) {
    if (!m_interactive || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    grabAt(PointerX(event));
}

void TrimBar::mouseMoveEvent(QMouseEvent* event) {
    if (!m_interactive || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    dragTo(PointerX(event));
}

void TrimBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_interactive || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    RunShowingErrors([this] { releaseDrag(); });
}

void TrimBar::keyPressEvent(QKeyEvent* event) {
    if (!m_interactive) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        RunShowingErrors([this] { stepPlayHead(-1); });
        break;
    case Qt::Key_Right:
        RunShowingErrors([this] { stepPlayHead(+1); });
        break;
    case Qt::Key_Home:
        RunShowingErrors([this] { putPlayHeadAt(m_beginX + m_beginMarker.width()); });
        break;
    case Qt::Key_End:
        RunShowingErrors([this] { putPlayHeadAt(m_endX - m_playHead.width()); });
        break;
    case Qt::Key_BracketLeft:
        RunShowingErrors([this] { putMarkerAtPlayHead(TrimElement::First); });
        break;
    case Qt::Key_BracketRight:
        RunShowingErrors([this] { putMarkerAtPlayHead(TrimElement::End); });
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TrimBar::resizeEvent(QResizeEvent*) {
    reset();
}

void TrimBar::moveEvent(QMoveEvent*) {
    reset();
}

void TrimBar::grabAt(std::int32_t x) {
    // Off until the release, also when the press hits nothing.
    m_playTimer->stop();
    if (const auto grab = pocketreel::GrabAt(trimGeometry(), positions(), x))
        grabOffset(grab->Element) = grab->Offset;
}

void TrimBar::dragTo(std::int32_t x) {
    if (!pocketreel::AcceptsMoveTo(trimGeometry(), x))
        return;
    const auto grab = currentGrab();
    if (!grab)
        return;
    placeElements(pocketreel::DragTo(trimGeometry(), positions(), *grab, x));
    redraw();
}

void TrimBar::releaseDrag() {
    // A failed seek must not leave the bar in a drag: end it, then let the error be shown.
    std::exception_ptr failure;
    try {
        releaseGrabbed();
    } catch (...) {
        failure = std::current_exception();
    }
    clearGrabs();
    redraw();
    startPlayTimer();
    if (failure)
        std::rethrow_exception(failure);
}

void TrimBar::releaseGrabbed() {
    bool grabbed = false;
    for (const TrimElement element : pocketreel::kTrimElementOrder) {
        if (grabOffset(element) == kNotGrabbed)
            continue;
        grabbed = true;
        emit released();
        m_playX = pocketreel::PlayXAfterRelease(trimGeometry(), positions(), element);
    }
    if (grabbed && graphState() != GraphState::gsUninitialized)
        seekToPlayHead(*m_graph);
}

// One second before or after the time shown, kept within the span the markers show. The
// seek goes to that exact time; the play head stands where the pixel grid puts it.
void TrimBar::stepPlayHead(std::int64_t seconds) {
    if (graphState() == GraphState::gsUninitialized)
        return;
    const pocketreel::TrimGeometry geometry = trimGeometry();
    const std::int64_t duration = durationSeconds();
    const std::int32_t firstPlayX = m_beginX + m_beginMarker.width();
    const std::int32_t lastPlayX = m_endX - m_playHead.width();
    const std::int64_t first = pocketreel::SeekStart(geometry, firstPlayX, duration);
    const std::int64_t last = pocketreel::SeekStop(geometry, m_endX, duration);
    const std::int64_t target =
        std::clamp((positionSeconds() + seconds) * kUnitsPerSecond, first, std::max(first, last));
    m_playX = std::clamp(pocketreel::PlayXAt(geometry, target / kUnitsPerSecond, duration),
                         firstPlayX, std::max(firstPlayX, lastPlayX));
    redraw();
    seekTo(*m_graph, target);
}

void TrimBar::putPlayHeadAt(std::int32_t x) {
    if (graphState() == GraphState::gsUninitialized)
        return;
    m_playX = x;
    redraw();
    seekToPlayHead(*m_graph);
}

// The marker is dragged from where it is to the play head and let go there: its right edge
// (the begin marker's) or its left edge (the end marker's) meets the play head, within the
// limits a drag keeps, and the release writes the row and seeks as it always does.
void TrimBar::putMarkerAtPlayHead(TrimElement marker) {
    const std::int32_t x = marker == TrimElement::First ? m_playX - m_beginMarker.width()
                                                        : m_playX + m_playHead.width();
    m_playTimer->stop();
    grabOffset(marker) = 0;
    placeElements(pocketreel::DragTo(trimGeometry(), positions(), {marker, 0}, x));
    releaseDrag();
}

void TrimBar::seekToPlayHead(pocketreel::MediaGraph& graph) {
    const std::int64_t duration = graph.GetDuration() / kUnitsPerSecond;
    seekTo(graph, pocketreel::SeekStart(trimGeometry(), m_playX, duration));
}

// Leaves the graph paused at start (100-ns units), ready to play up to the end marker.
void TrimBar::seekTo(pocketreel::MediaGraph& graph, std::int64_t start) {
    const GraphState state = graph.GetState();
    if (state == GraphState::gsStopped || state == GraphState::gsPlaying)
        graph.Pause();
    const std::int64_t duration = graph.GetDuration() / kUnitsPerSecond;
    const std::int64_t stop = pocketreel::SeekStop(trimGeometry(), m_endX, duration);
    graph.SetPositions(start, stop);
    restartPaused(graph);
    emit positionShown(TimeText(start / kUnitsPerSecond));
}

// Leaves the graph paused on the frame at its new position, ready to play up to the stop.
void TrimBar::restartPaused(pocketreel::MediaGraph& graph) {
    graph.Stop();
    graph.Play();
    graph.Pause();
}

void TrimBar::onPlayTimer() {
    const GraphState state = graphState();
    if (state != GraphState::gsPlaying && state != GraphState::gsPaused)
        return;
    m_playX = pocketreel::PlayXAt(trimGeometry(), positionSeconds(), durationSeconds());
    redraw();
    emit positionShown(positionText());
}

void TrimBar::clearGrabs() {
    for (const TrimElement element : pocketreel::kTrimElementOrder)
        grabOffset(element) = kNotGrabbed;
}

void TrimBar::startPlayTimer() {
    // Turning on a running timer leaves its rhythm alone.
    if (!m_playTimer->isActive())
        m_playTimer->start();
}

GraphState TrimBar::graphState() const {
    return m_graph ? m_graph->GetState() : GraphState::gsUninitialized;
}

pocketreel::TrimGeometry TrimBar::trimGeometry() const {
    return {width(), m_beginMarker.width(), m_endMarker.width(), m_playHead.width()};
}

pocketreel::TrimPositions TrimBar::positions() const {
    return {m_beginX, m_endX, m_playX};
}

void TrimBar::placeElements(const pocketreel::TrimPositions& positions) {
    m_beginX = positions.FirstX;
    m_endX = positions.EndX;
    m_playX = positions.PlayX;
}

std::int32_t& TrimBar::grabOffset(TrimElement element) {
    switch (element) {
    case TrimElement::First:
        return m_grabBegin;
    case TrimElement::End:
        return m_grabEnd;
    case TrimElement::Range:
        return m_grabSpan;
    case TrimElement::Play:
        break;
    }
    return m_grabPlay;
}

std::optional<pocketreel::TrimGrab> TrimBar::currentGrab() {
    for (const TrimElement element : pocketreel::kTrimElementOrder) {
        if (grabOffset(element) != kNotGrabbed)
            return pocketreel::TrimGrab{element, grabOffset(element)};
    }
    return std::nullopt;
}
