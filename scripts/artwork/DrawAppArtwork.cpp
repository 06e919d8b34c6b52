// Draws the main window's artwork into resources/app/ (run by scripts/artwork/draw.sh).
// The pictures are plain QPainter drawings so that anyone can change and redraw them.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>
#include <functional>

namespace {

const QColor kInk(0x2B, 0x4C, 0x7E);
const QColor kAccent(0x3D, 0x8E, 0xD8);
const QColor kGreen(0x2E, 0x9E, 0x5B);
const QColor kRed(0xC8, 0x3E, 0x3E);

bool Save(const QString& folder, const QString& name, QSize size,
          const std::function<void(QPainter&)>& draw, bool opaque = false) {
    QImage image(size, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(opaque ? Qt::black : Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    if (opaque)
        image = image.convertToFormat(QImage::Format_RGB888);
    const QString path = folder + QLatin1Char('/') + name;
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

void Plus(QPainter& p, QColor color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2, 6.5, 12, 3), 1, 1);
    p.drawRoundedRect(QRectF(6.5, 2, 3, 12), 1, 1);
}

void Minus(QPainter& p, QColor color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2, 6.5, 12, 3), 1, 1);
}

void Arrow(QPainter& p, bool up) {
    QPainterPath path;
    path.moveTo(8, 1.5);
    path.lineTo(14.5, 8);
    path.lineTo(10.5, 8);
    path.lineTo(10.5, 14.5);
    path.lineTo(5.5, 14.5);
    path.lineTo(5.5, 8);
    path.lineTo(1.5, 8);
    path.closeSubpath();
    if (!up) {
        p.translate(0, 16);
        p.scale(1, -1);
    }
    p.setPen(QPen(kInk.darker(130), 1));
    p.setBrush(kAccent);
    p.drawPath(path);
}

void ComboArrow(QPainter& p) {
    QPainterPath path;
    path.moveTo(0.5, 1.5);
    path.lineTo(8.5, 1.5);
    path.lineTo(4.5, 6);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(path);
}

void PlayTriangle(QPainter& p) {
    QPainterPath path;
    path.moveTo(4, 2);
    path.lineTo(14, 8);
    path.lineTo(4, 14);
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kGreen);
    p.drawPath(path);
}

void StopSquare(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kRed);
    p.drawRoundedRect(QRectF(3.5, 3.5, 9, 9), 1.5, 1.5);
}

// A handheld console lying flat with a cable leaving its top edge.
void ConnectPsp(QPainter& p) {
    p.setPen(QPen(QColor(0x55, 0x5E, 0x6A), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(32, 4), QPointF(32, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x55, 0x5E, 0x6A));
    p.drawRoundedRect(QRectF(27, 2, 10, 7), 1.5, 1.5);

    QLinearGradient body(0, 18, 0, 50);
    body.setColorAt(0, QColor(0x4A, 0x4F, 0x58));
    body.setColorAt(1, QColor(0x1E, 0x21, 0x26));
    p.setBrush(body);
    p.setPen(QPen(QColor(0x12, 0x14, 0x17), 1));
    p.drawRoundedRect(QRectF(2.5, 17.5, 59, 31), 14, 14);

    QLinearGradient screen(0, 22, 0, 44);
    screen.setColorAt(0, QColor(0x7F, 0xC4, 0xF5));
    screen.setColorAt(1, kInk);
    p.setBrush(screen);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRectF(17.5, 22.5, 29, 21));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD8, 0xDC, 0xE2));
    p.drawEllipse(QPointF(10, 29), 2.2, 2.2);
    p.drawEllipse(QPointF(10, 38), 2.2, 2.2);
    p.drawEllipse(QPointF(6, 33.5), 2.2, 2.2);
    p.drawEllipse(QPointF(14, 33.5), 2.2, 2.2);
    p.drawEllipse(QPointF(54, 29), 2.2, 2.2);
    p.drawEllipse(QPointF(54, 38), 2.2, 2.2);
    p.drawEllipse(QPointF(50, 33.5), 2.2, 2.2);
    p.drawEllipse(QPointF(58, 33.5), 2.2, 2.2);

    QPainterPath arrow;
    arrow.moveTo(32, 62);
    arrow.lineTo(24, 53);
    arrow.lineTo(29, 53);
    arrow.lineTo(29, 50);
    arrow.lineTo(35, 50);
    arrow.lineTo(35, 53);
    arrow.lineTo(40, 53);
    arrow.closeSubpath();
    p.setBrush(kGreen);
    p.setPen(QPen(kGreen.darker(140), 1));
    p.drawPath(arrow);
}

// A film frame turning into a small screen.
void Convert(QPainter& p) {
    QLinearGradient film(0, 8, 0, 40);
    film.setColorAt(0, QColor(0x3A, 0x3A, 0x3A));
    film.setColorAt(1, QColor(0x14, 0x14, 0x14));
    p.setPen(Qt::NoPen);
    p.setBrush(film);
    p.drawRoundedRect(QRectF(4, 8, 30, 40), 3, 3);
    p.setBrush(QColor(0xEE, 0xEE, 0xEE));
    for (int row = 0; row < 5; ++row) {
        p.drawRect(QRectF(6, 11 + row * 8, 3, 4));
        p.drawRect(QRectF(29, 11 + row * 8, 3, 4));
    }
    p.setBrush(QColor(0xF2, 0xB1, 0x3C));
    p.drawRect(QRectF(11, 12, 16, 14));
    p.setBrush(QColor(0x6D, 0xB3, 0xE8));
    p.drawRect(QRectF(11, 30, 16, 14));

    QPainterPath arrow;
    arrow.moveTo(30, 52);
    arrow.cubicTo(40, 62, 52, 58, 54, 46);
    arrow.lineTo(49, 46);
    arrow.lineTo(57, 36);
    arrow.lineTo(63, 46);
    arrow.lineTo(58.5, 46);
    arrow.cubicTo(56, 63, 38, 66, 30, 52);
    arrow.closeSubpath();
    p.setBrush(kAccent);
    p.setPen(QPen(kInk, 1));
    p.drawPath(arrow);

    p.setBrush(QColor(0x22, 0x25, 0x2B));
    p.drawRoundedRect(QRectF(38.5, 6.5, 24, 16), 6, 6);
    p.setBrush(QColor(0x7F, 0xC4, 0xF5));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(44, 9, 13, 11));
}

// The still that covers the preview while no video is loaded.
void Placeholder(QPainter& p) {
    const QRectF area(0, 0, 381, 245);
    QRadialGradient glow(area.center(), 260);
    glow.setColorAt(0, QColor(0x4A, 0x55, 0x66));
    glow.setColorAt(1, QColor(0x16, 0x19, 0x1F));
    p.fillRect(area, glow);

    const QPointF centre(190.5, 105);
    p.setPen(QPen(QColor(0xB8, 0xC2, 0xD0), 4));
    p.setBrush(QColor(0x2A, 0x30, 0x3A));
    p.drawEllipse(centre, 52, 52);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x16, 0x19, 0x1F));
    for (int hole = 0; hole < 6; ++hole) {
        p.save();
        p.translate(centre);
        p.rotate(hole * 60.0);
        p.drawEllipse(QPointF(0, -30), 12, 12);
        p.restore();
    }
    p.setBrush(QColor(0xB8, 0xC2, 0xD0));
    p.drawEllipse(centre, 7, 7);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xD8, 0xDE, 0xE6));
    p.drawText(QRectF(0, 170, 381, 30), Qt::AlignCenter, QStringLiteral("PocketReel"));
    font.setPixelSize(12);
    font.setBold(false);
    p.setFont(font);
    p.setPen(QColor(0x9A, 0xA4, 0xB2));
    p.drawText(QRectF(0, 200, 381, 20), Qt::AlignCenter,
               QStringLiteral("Add a video to see it here"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resources/app folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    const QSize small(16, 16);
    const QSize large(64, 64);
    const bool ok =
        Save(folder, QStringLiteral("add.png"), small, [](QPainter& p) { Plus(p, kGreen); }) &&
        Save(folder, QStringLiteral("remove.png"), small, [](QPainter& p) { Minus(p, kRed); }) &&
        Save(folder, QStringLiteral("up.png"), small, [](QPainter& p) { Arrow(p, true); }) &&
        Save(folder, QStringLiteral("down.png"), small, [](QPainter& p) { Arrow(p, false); }) &&
        Save(folder, QStringLiteral("combo-arrow.png"), QSize(9, 7), ComboArrow) &&
        Save(folder, QStringLiteral("play.png"), small, PlayTriangle) &&
        Save(folder, QStringLiteral("stop.png"), small, StopSquare) &&
        Save(folder, QStringLiteral("connect-psp.png"), large, ConnectPsp) &&
        Save(folder, QStringLiteral("convert.png"), large, Convert) &&
        Save(folder, QStringLiteral("placeholder.png"), QSize(381, 245), Placeholder, true);
    return ok ? 0 : 1;
}
