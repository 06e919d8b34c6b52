#pragma once

// What a control really draws of its texts: it is painted into a device of our own whose
// engine keeps every piece of text with the rectangle it could be seen in (the painter's clip
// and the control's own bounds). A caption cut by the style's margins, a box too narrow or a
// clip shows as a piece that sticks out; an elided caption shows as another text.

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QScreen>
#include <QString>
#include <QTextItem>
#include <QWidget>

#include <climits>
#include <memory>
#include <vector>

namespace pocketreel::test {

struct DrawnText {
    QString text;
    QRectF extent;  // where its glyphs advance, in the control's coordinates
    QRectF visible; // where anything drawn can be seen, in the same coordinates

    bool IsWhole() const {
        // Half a pixel either way is rounding, not a cut.
        return extent.left() >= visible.left() - 0.5 && extent.right() <= visible.right() + 0.5;
    }
};

class TextRecordingEngine : public QPaintEngine {
public:
    explicit TextRecordingEngine(std::vector<DrawnText>& texts, QSize size)
        : QPaintEngine(QPaintEngine::AllFeatures), m_texts(texts), m_size(size) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawRects(const QRect*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawPoints(const QPointF*, int) override {}
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}
    Type type() const override { return QPaintEngine::User; }

    // The engine takes the painter's own coordinates (it claims every feature), so the text's
    // place, the clip and the device's bounds are all brought into the device's coordinates.
    void drawTextItem(const QPointF& origin, const QTextItem& item) override {
        const QTransform toDevice = painter()->transform();
        const QRectF extent = toDevice.mapRect(QRectF(
            origin.x(), origin.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        QRectF visible(QPointF(0, 0), QSizeF(m_size));
        if (painter()->hasClipping())
            visible &= toDevice.mapRect(painter()->clipBoundingRect());
        m_texts.push_back({item.text(), extent, visible});
    }

private:
    std::vector<DrawnText>& m_texts;
    QSize m_size;
};

class TextRecordingDevice : public QPaintDevice {
public:
    explicit TextRecordingDevice(QSize size)
        : m_size(size), m_engine(std::make_unique<TextRecordingEngine>(texts, size)) {}
    ~TextRecordingDevice() override = default;

    QPaintEngine* paintEngine() const override { return m_engine.get(); }

    std::vector<DrawnText> texts;

protected:
    int metric(PaintDeviceMetric which) const override {
        switch (which) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchX());
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY());
        case PdmWidthMM:
            return m_size.width() * 254 / (10 * this->metric(PdmDpiX));
        case PdmHeightMM:
            return m_size.height() * 254 / (10 * this->metric(PdmDpiY));
        default:
            break;
        }
        return 0;
    }

private:
    QSize m_size;
    std::unique_ptr<TextRecordingEngine> m_engine;
};

// The texts a control draws of itself, its children left out unless asked for.
inline std::vector<DrawnText> TextsDrawnBy(QWidget& control, bool withChildren = false) {
    TextRecordingDevice device(control.size());
    control.render(&device, QPoint(), QRegion(),
                   withChildren ? QWidget::DrawChildren : QWidget::RenderFlags());
    return device.texts;
}

} // namespace pocketreel::test
