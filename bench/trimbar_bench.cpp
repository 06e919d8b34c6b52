// Measures the trim bar's redraw: composing its picture off-screen (redraw) and that
// plus the copy to the screen, against filling and copying a bare image of the same size.
// Run by hand: build/bin/trimbar_bench

#include "preview/TrimBar.h"
#include "preview/TrimBarPictures.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kSamples = 5000;

// Median time of one call, in microseconds.
double MedianMicroseconds(const std::function<void(int)>& redraw) {
    std::vector<double> samples;
    samples.reserve(kSamples);
    for (int i = 0; i < kSamples; ++i) {
        const auto start = std::chrono::steady_clock::now();
        redraw(i);
        const auto end = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    std::nth_element(samples.begin(), samples.begin() + kSamples / 2, samples.end());
    return samples[kSamples / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TrimBar bar;
    bar.setGeometry(106, 528, 281, 20);
    LoadTrimBarPictures(bar);
    bar.reset();
    bar.show();

    while (!bar.windowHandle()->isExposed())
        QApplication::processEvents();

    // Each sample moves the play head, which redraws once, as a drag or a timer tick does.
    const double compose = MedianMicroseconds([&bar](int i) { bar.setPlayHeadPercent(i % 101); });
    const double composeAndShow = MedianMicroseconds([&bar](int i) {
        bar.setPlayHeadPercent(i % 101);
        bar.repaint();
    });
    QImage target(281, 20, QImage::Format_RGB32);
    const double reference = MedianMicroseconds([&target](int i) {
        QImage image(281, 20, QImage::Format_RGB32);
        image.fill(static_cast<uint>(i));
        QPainter painter(&target);
        painter.drawImage(0, 0, image);
    });

    std::printf("trim bar redraw, 281 x 20, median of %d\n", kSamples);
    std::printf("  reference (fill + copy a bare image): %8.1f us\n", reference);
    std::printf("  redraw (play head moved):             %8.1f us  (%.1f x reference)\n", compose,
                compose / reference);
    std::printf("  redraw + paint on screen:             %8.1f us  (%.1f x reference)\n",
                composeAndShow, composeAndShow / reference);
    std::printf("  target: well under 1000 us\n");
    return 0;
}
