#include "VideoWindow.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTransform>

#include <cstdlib>
#include <new>

namespace pocketreel {

namespace {

// The software renderer takes its fast paths with 64-byte aligned lines.
constexpr std::size_t kLineAlignment = 64;

std::size_t AlignedStride(int width) {
    const std::size_t bytes = static_cast<std::size_t>(width) * 4;
    return (bytes + kLineAlignment - 1) / kLineAlignment * kLineAlignment;
}

} // namespace

void VideoWindow::FreeAligned::operator()(unsigned char* pixels) const {
    std::free(pixels);
}

VideoWindow::VideoWindow(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, BackgroundColor());
    setPalette(colours);
    setAutoFillBackground(false);
}

VideoWindow::~VideoWindow() = default;

QSize VideoWindow::FittedSize(QSize uprightSize) const {
    if (width() <= 0 || height() <= 0)
        return uprightSize;
    return uprightSize.scaled(size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

void VideoWindow::PrepareRenderBuffer(QSize size) {
    if (size == m_rendered.size())
        return;
    m_rendered = QImage();
    m_frame = QImage();
    const std::size_t stride = AlignedStride(size.width());
    const std::size_t bytes = stride * static_cast<std::size_t>(size.height());
    m_pixels.reset(static_cast<unsigned char*>(std::aligned_alloc(kLineAlignment, bytes)));
    if (!m_pixels)
        throw std::bad_alloc();
    m_rendered = QImage(m_pixels.get(), size.width(), size.height(), static_cast<qsizetype>(stride),
                        QImage::Format_RGB32);
}

void VideoWindow::PresentFrame(QSize videoSize, int quarterTurns, const Renderer& render) {
    if (videoSize.isEmpty())
        return;
    const int turns = (quarterTurns % 4 + 4) % 4;
    const bool sideways = turns % 2 == 1;
    // The player renders the picture as stored, so its buffer has the stored shape: the
    // upright fit, turned back.
    const QSize upright = FittedSize(sideways ? videoSize.transposed() : videoSize);
    const QSize frameSize = sideways ? upright.transposed() : upright;
    PrepareRenderBuffer(frameSize);
    const std::size_t stride = static_cast<std::size_t>(m_rendered.bytesPerLine());
    render(m_pixels.get(), frameSize, stride);
    // bgr0 leaves the fourth byte undefined; RGB32 wants it opaque.
    for (int y = 0; y < frameSize.height(); ++y) {
        unsigned char* pixel = m_pixels.get() + stride * static_cast<std::size_t>(y);
        for (int x = 0; x < frameSize.width(); ++x, pixel += 4)
            pixel[3] = 0xff;
    }
    // Turned in whole quarters, the picture is moved pixel for pixel, never resampled.
    m_frame = turns == 0 ? m_rendered : m_rendered.transformed(QTransform().rotate(90 * turns));
    update();
}

void VideoWindow::ClearFrame() {
    m_frame = QImage();
    m_rendered = QImage();
    m_pixels.reset();
    update();
}

void VideoWindow::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QRect target;
    if (!m_frame.isNull()) {
        // Until the graph renders again after a resize, the last frame is scaled to fit.
        target.setSize(m_frame.size().scaled(size(), Qt::KeepAspectRatio));
        target.moveCenter(rect().center());
    }
    for (const QRect& part : QRegion(event->rect()).subtracted(target))
        painter.fillRect(part, BackgroundColor());
    if (!target.isEmpty())
        painter.drawImage(target, m_frame);
}

void VideoWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_onResize)
        m_onResize();
}

} // namespace pocketreel
