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

    // A copy of the frame shown last, at the size it is painted; null when no video is shown.
    QImage LastFrame() const { return m_frame.copy(); }

    // Where the next frame goes: a frame of the video's display size fitted into the window,
    // keeping its aspect (the video's own size when the window has no area yet).
    QSize FrameSizeFor(QSize videoSize) const;
    // Called by the graph: hands it a frame buffer of that size (bgr0 pixels, 64-byte aligned
    // lines) to render into, then shows it.
    using Renderer = std::function<void(void* pixels, QSize size, std::size_t stride)>;
    void PresentFrame(QSize size, const Renderer& render);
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

    std::unique_ptr<unsigned char[], FreeAligned> m_pixels; // what m_frame shows
    QImage m_frame;
    std::function<void()> m_onResize;
};

} // namespace pocketreel
