#include "TrimGeometry.h"

#include "MediaGraph.h"

namespace pocketreel {

namespace {

// A video under one second has a duration of 0 whole seconds, and pictures as wide as the
// control leave no track at all. Then no pixel stands for any time: the markers rest at the
// ends of the track, as after a reset, and every time reads 0, instead of dividing by zero.
bool HasScale(const TrimGeometry& geometry, std::int64_t duration) {
    return duration != 0 && geometry.Span() > 0;
}

std::int64_t PixelsToSeconds(const TrimGeometry& geometry, std::int64_t offset,
                             std::int64_t duration) {
    if (!HasScale(geometry, duration))
        return 0;
    return offset * duration / geometry.Span();
}

std::int64_t SecondsToPixels(const TrimGeometry& geometry, std::int64_t seconds,
                             std::int64_t duration) {
    return seconds * geometry.Span() / duration;
}

double Percent(const TrimGeometry& geometry, std::int32_t offset) {
    if (geometry.Span() <= 0)
        return 0;
    return static_cast<double>(offset) * 100 / geometry.Span();
}

} // namespace

TrimPositions ResetPositions(const TrimGeometry& geometry) {
    return {0, geometry.Width - geometry.EndWidth, geometry.FirstWidth};
}

std::int64_t FirstSeconds(const TrimGeometry& geometry, std::int32_t firstX,
                          std::int64_t duration) {
    return PixelsToSeconds(geometry, firstX, duration);
}

std::int64_t EndSeconds(const TrimGeometry& geometry, std::int32_t endX, std::int64_t duration) {
    return PixelsToSeconds(geometry, endX - geometry.FirstWidth - geometry.PlayWidth, duration);
}

std::int32_t FirstXAt(const TrimGeometry& geometry, std::int64_t seconds, std::int64_t duration) {
    if (!HasScale(geometry, duration))
        return ResetPositions(geometry).FirstX;
    return static_cast<std::int32_t>(SecondsToPixels(geometry, seconds, duration));
}

std::int32_t EndXAt(const TrimGeometry& geometry, std::int64_t seconds, std::int64_t duration) {
    if (!HasScale(geometry, duration))
        return ResetPositions(geometry).EndX;
    return static_cast<std::int32_t>(geometry.FirstWidth + geometry.PlayWidth +
                                     SecondsToPixels(geometry, seconds, duration));
}

std::int32_t PlayXAt(const TrimGeometry& geometry, std::int64_t seconds, std::int64_t duration) {
    if (!HasScale(geometry, duration))
        return ResetPositions(geometry).PlayX;
    return static_cast<std::int32_t>(geometry.FirstWidth +
                                     SecondsToPixels(geometry, seconds, duration));
}

std::int64_t SeekStart(const TrimGeometry& geometry, std::int32_t playX, std::int64_t duration) {
    if (!HasScale(geometry, duration))
        return 0;
    return std::int64_t{playX - geometry.FirstWidth} * (duration * kUnitsPerSecond) /
           geometry.Span();
}

std::int64_t SeekStop(const TrimGeometry& geometry, std::int32_t endX, std::int64_t duration) {
    if (!HasScale(geometry, duration))
        return 0;
    return std::int64_t{endX - geometry.FirstWidth - geometry.PlayWidth} *
           (duration * kUnitsPerSecond) / geometry.Span();
}

double FirstPercent(const TrimGeometry& geometry, std::int32_t firstX) {
    return Percent(geometry, firstX);
}

double EndPercent(const TrimGeometry& geometry, std::int32_t endX) {
    return Percent(geometry, endX - geometry.FirstWidth - geometry.PlayWidth);
}

double PlayPercent(const TrimGeometry& geometry, std::int32_t playX) {
    return Percent(geometry, playX - geometry.FirstWidth);
}

std::int32_t PlayXAtPercent(const TrimGeometry& geometry, double percent) {
    return static_cast<std::int32_t>(geometry.FirstWidth + geometry.Span() * percent * 0.01);
}

std::optional<TrimGrab> GrabAt(const TrimGeometry& geometry, const TrimPositions& positions,
                               std::int32_t x) {
    const auto [firstX, endX, playX] = positions;
    if (firstX < x && x < firstX + geometry.FirstWidth)
        return TrimGrab{TrimElement::First, x - firstX};
    if (endX < x && x < endX + geometry.EndWidth)
        return TrimGrab{TrimElement::End, x - endX};
    if ((firstX + geometry.FirstWidth < x && x < playX) ||
        (playX + geometry.PlayWidth < x && x < endX))
        return TrimGrab{TrimElement::Range, x - firstX};
    if (playX < x && x < playX + geometry.PlayWidth)
        return TrimGrab{TrimElement::Play, x - playX};
    return std::nullopt;
}

bool AcceptsMoveTo(const TrimGeometry& geometry, std::int32_t x) {
    return 0 <= x && x <= geometry.Width;
}

TrimPositions DragTo(const TrimGeometry& geometry, TrimPositions positions, const TrimGrab& grab,
                     std::int32_t x) {
    auto& [firstX, endX, playX] = positions;
    const std::int32_t minGap = geometry.FirstWidth + geometry.PlayWidth;
    const std::int32_t lastEndX = geometry.Width - geometry.EndWidth;
    switch (grab.Element) {
    case TrimElement::First:
        firstX = x - grab.Offset;
        if (firstX < 0)
            firstX = 0;
        if (firstX + minGap > endX)
            firstX = endX - minGap;
        break;
    case TrimElement::End:
        endX = x - grab.Offset;
        if (endX > lastEndX)
            endX = lastEndX;
        else if (firstX + minGap > endX)
            endX = firstX + minGap;
        break;
    case TrimElement::Range: {
        const std::int32_t length = endX - firstX;
        firstX = x - grab.Offset;
        endX = firstX + length;
        if (firstX < 0) {
            firstX = 0;
            endX = length;
        } else if (endX > lastEndX) {
            endX = lastEndX;
            firstX = endX - length;
        }
        break;
    }
    case TrimElement::Play:
        playX = x - grab.Offset;
        if (playX < firstX + geometry.FirstWidth)
            playX = firstX + geometry.FirstWidth;
        else if (playX + geometry.PlayWidth > endX)
            playX = endX - geometry.PlayWidth;
        break;
    }
    return positions;
}

std::int32_t PlayXAfterRelease(const TrimGeometry& geometry, const TrimPositions& positions,
                               TrimElement element) {
    switch (element) {
    case TrimElement::First:
    case TrimElement::Range:
        return positions.FirstX + geometry.FirstWidth;
    case TrimElement::End:
        return positions.EndX - geometry.PlayWidth;
    case TrimElement::Play:
        break;
    }
    return positions.PlayX;
}

} // namespace pocketreel
