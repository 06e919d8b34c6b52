#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>

namespace pocketreel {

// The preview surface: shows the frames the FilterGraph renders, scaled to fit and centred on
// a dark grey background. Frames are rendered when the player has one ready, never from
// paintEvent, so a hidden window does not hold playback up.
class VideoWindow : public QWidget {
    Q_OBJECT

public:
    // The surface colour of the preview, 4079164 as a Windows COLORREF (0x00BBGGRR).
    static QColor BackgroundColor() { return QColor(0x3C, 0x3E, 0x3E); }

    explicit VideoWindow(QWidget* parent = nullptr);
    ~VideoWindow() override;

    // A copy of the frame shown last, upright, at the size it is painted; null when no video
    // is shown.
    QImage LastFrame() const { return m_frame.copy(); }

    // Called by the graph for each frame: videoSize is the picture's display size as it is
    // stored, quarterTurns how many quarter turns clockwise make it stand upright (a phone
    // stores a portrait video lying on its side and says so in its display matrix). The
    // window hands render a frame buffer (bgr0 pixels, 64-byte aligned lines) of the stored
    // picture's shape, sized so that the upright picture fits the window keeping its aspect
    // (the video's own size while the window has no area), then turns it and shows it.
    using Renderer = std::function<void(void* pixels, QSize size, std::size_t stride)>;
    void PresentFrame(QSize videoSize, int quarterTurns, const Renderer& render);
    // Forgets the frame (the graph was emptied) and shows the background.
    void ClearFrame();

    // The graph re-renders the current frame when the window's size changes.
    void SetResizeHandler(std::function<void()> handler) { m_onResize = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct FreeAligned {
        void operator()(unsigned char* pixels) const;
    };

    QSize FittedSize(QSize uprightSize) const;
    void PrepareRenderBuffer(QSize size);

    std::unique_ptr<unsigned char[], FreeAligned> m_pixels; // what m_rendered shows
    QImage m_rendered; // the frame as the player rendered it, over m_pixels
    QImage m_frame;    // the frame upright: m_rendered itself, or a turned copy of it
    std::function<void()> m_onResize;
};

} // namespace pocketreel
