#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace pocketreel {

// The pixel side of the trim bar: the control's width and the widths of the begin marker,
// the end marker and the play head. An empty picture has width 0.
struct TrimGeometry {
    std::int32_t Width = 0;
    std::int32_t FirstWidth = 0;
    std::int32_t EndWidth = 0;
    std::int32_t PlayWidth = 0;

    // The pixels that stand for the whole video.
    std::int32_t Span() const { return Width - FirstWidth - EndWidth - PlayWidth; }
};

// Left edges of the begin marker, the end marker and the play head.
struct TrimPositions {
    std::int32_t FirstX = 0;
    std::int32_t EndX = 0;
    std::int32_t PlayX = 0;

    bool operator==(const TrimPositions&) const = default;
};

// The grab offset of an element that is not being dragged.
inline constexpr std::int32_t kNotGrabbed = -999;

// Listed in the order in which presses test them and moves and releases serve them.
enum class TrimElement { First, End, Range, Play };
inline constexpr std::array<TrimElement, 4> kTrimElementOrder{
    TrimElement::First, TrimElement::End, TrimElement::Range, TrimElement::Play};

// The grabbed element and the distance from its left edge to the pointer at the press
// (for the range, from the begin marker's left edge).
struct TrimGrab {
    TrimElement Element = TrimElement::First;
    std::int32_t Offset = 0;

    bool operator==(const TrimGrab&) const = default;
};

// Markers at the two ends of the track, play head at its start.
TrimPositions ResetPositions(const TrimGeometry& geometry);

// Pixels <-> whole seconds for a video of duration seconds. Products come before the
// division, divisions truncate toward zero and nothing is clamped.
std::int64_t FirstSeconds(const TrimGeometry& geometry, std::int32_t firstX, std::int64_t duration);
std::int64_t EndSeconds(const TrimGeometry& geometry, std::int32_t endX, std::int64_t duration);
std::int32_t FirstXAt(const TrimGeometry& geometry, std::int64_t seconds, std::int64_t duration);
std::int32_t EndXAt(const TrimGeometry& geometry, std::int64_t seconds, std::int64_t duration);
std::int32_t PlayXAt(const TrimGeometry& geometry, std::int64_t seconds, std::int64_t duration);

// The span a release seeks to, in 100-ns units.
std::int64_t SeekStart(const TrimGeometry& geometry, std::int32_t playX, std::int64_t duration);
std::int64_t SeekStop(const TrimGeometry& geometry, std::int32_t endX, std::int64_t duration);

// Positions as percentages of the track span, in floating point.
double FirstPercent(const TrimGeometry& geometry, std::int32_t firstX);
double EndPercent(const TrimGeometry& geometry, std::int32_t endX);
double PlayPercent(const TrimGeometry& geometry, std::int32_t playX);
std::int32_t PlayXAtPercent(const TrimGeometry& geometry, double percent);

// What a press at x grabs; the first and the last column of an element miss it.
std::optional<TrimGrab> GrabAt(const TrimGeometry& geometry, const TrimPositions& positions,
                               std::int32_t x);

// Whether a move to x is taken at all; a pointer outside the control changes nothing.
bool AcceptsMoveTo(const TrimGeometry& geometry, std::int32_t x);

// The positions after dragging the grabbed element to x, kept inside the control and with
// the markers at least a play head's width apart. The play head stays during marker drags.
TrimPositions DragTo(const TrimGeometry& geometry, TrimPositions positions, const TrimGrab& grab,
                     std::int32_t x);

// Where the play head stands after releasing element: the span's start after the begin marker
// or the range, the span's end after the end marker, where it was dropped otherwise.
std::int32_t PlayXAfterRelease(const TrimGeometry& geometry, const TrimPositions& positions,
                               TrimElement element);

} // namespace pocketreel
