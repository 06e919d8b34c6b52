#include "TrimGeometry.h"
#include "MediaGraph.h"
#include "TimeText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace pocketreel {
namespace {

// The main window's bar: 281 pixels, markers 16 wide, play head 9 wide, track span 240.
constexpr TrimGeometry kBar{281, 16, 16, 9};
constexpr std::int64_t kTenMinutes = 600;

TEST(TrimGeometry, MainWindowBarHasTrackSpan240AndResetsToTheEnds) {
    EXPECT_EQ(kBar.Span(), 240);
    EXPECT_EQ(ResetPositions(kBar), (TrimPositions{0, 265, 16}));
    const TrimPositions reset = ResetPositions(kBar);
    EXPECT_EQ(FirstSeconds(kBar, reset.FirstX, kTenMinutes), 0);
    EXPECT_EQ(EndSeconds(kBar, reset.EndX, kTenMinutes), kTenMinutes);
}

TEST(TrimGeometry, PixelGridQuantizesTimes) {
    const std::int32_t firstX = FirstXAt(kBar, 11, kTenMinutes);
    EXPECT_EQ(firstX, 4);
    EXPECT_EQ(FrameToTime(FirstSeconds(kBar, firstX, kTenMinutes)), "00:00:10");

    const std::int32_t endX = EndXAt(kBar, kTenMinutes, kTenMinutes);
    EXPECT_EQ(endX, 265);
    EXPECT_EQ(FrameToTime(EndSeconds(kBar, endX, kTenMinutes)), "00:10:00");

    EXPECT_EQ(PlayXAt(kBar, 0, kTenMinutes), 16);
    EXPECT_EQ(PlayXAt(kBar, 300, kTenMinutes), 16 + 120);
    EXPECT_EQ(PlayXAt(kBar, 599, kTenMinutes), 16 + 239); // 239.6 truncated
}

TEST(TrimGeometry, SeekSpanIsInHundredNanosecondUnits) {
    // Play head 1 pixel into the track: 2.5 s; end marker at the end: 600 s.
    EXPECT_EQ(SeekStart(kBar, 17, kTenMinutes), 25'000'000);
    EXPECT_EQ(SeekStop(kBar, 265, kTenMinutes), 600 * kUnitsPerSecond);
    // The product comes first: 1 pixel of a 7-second video is 7e7 / 240 units, not 0.
    EXPECT_EQ(SeekStart(kBar, 17, 7), 291'666);
    EXPECT_EQ(FirstSeconds(kBar, 1, 7), 0);
}

TEST(TrimGeometry, NothingIsClampedAndDivisionsTruncateTowardZero) {
    EXPECT_EQ(FirstXAt(kBar, 1200, kTenMinutes), 480);  // beyond the track
    EXPECT_EQ(FirstXAt(kBar, -11, kTenMinutes), -4);    // -4.4 toward zero
    EXPECT_EQ(FirstSeconds(kBar, -1, kTenMinutes), -2); // -2.5 toward zero
    EXPECT_EQ(EndXAt(kBar, 1200, kTenMinutes), 16 + 9 + 480);
    EXPECT_EQ(SeekStart(kBar, 15, kTenMinutes), -25'000'000);
}

TEST(TrimGeometry, PercentagesOfTheTrackSpan) {
    EXPECT_DOUBLE_EQ(FirstPercent(kBar, 0), 0);
    EXPECT_DOUBLE_EQ(FirstPercent(kBar, 60), 25);
    EXPECT_DOUBLE_EQ(EndPercent(kBar, 265), 100);
    EXPECT_DOUBLE_EQ(EndPercent(kBar, 25), 0);
    EXPECT_DOUBLE_EQ(PlayPercent(kBar, 16), 0);
    EXPECT_DOUBLE_EQ(PlayPercent(kBar, 16 + 1), 100.0 / 240);
    EXPECT_EQ(PlayXAtPercent(kBar, 50), 16 + 120);
    EXPECT_EQ(PlayXAtPercent(kBar, 33.3), 16 + 79); // 95.92 truncated
    EXPECT_EQ(PlayXAtPercent(kBar, 150), 16 + 360); // not clamped
    EXPECT_EQ(PlayXAtPercent(kBar, -10), 16 - 24);
}

TEST(TrimGeometry, WithoutScaleMarkersRestAtTheEndsAndTimesReadZero) {
    const TrimGeometry noTrack{41, 16, 16, 9}; // span 0
    const TrimGeometry negativeTrack{20, 16, 16, 9};
    struct Case {
        TrimGeometry geometry;
        std::int64_t duration;
    };
    for (const auto& [geometry, duration] :
         {Case{kBar, 0}, Case{noTrack, kTenMinutes}, Case{negativeTrack, kTenMinutes}}) {
        const TrimPositions reset = ResetPositions(geometry);
        EXPECT_EQ(FirstXAt(geometry, 11, duration), reset.FirstX);
        EXPECT_EQ(EndXAt(geometry, 600, duration), reset.EndX);
        EXPECT_EQ(PlayXAt(geometry, 5, duration), reset.PlayX);
        EXPECT_EQ(FrameToTime(FirstSeconds(geometry, 4, duration)), "00:00:00");
        EXPECT_EQ(FrameToTime(EndSeconds(geometry, 265, duration)), "00:00:00");
        EXPECT_EQ(SeekStart(geometry, 100, duration), 0);
        EXPECT_EQ(SeekStop(geometry, 265, duration), 0);
    }
    EXPECT_DOUBLE_EQ(FirstPercent(noTrack, 5), 0);
    EXPECT_DOUBLE_EQ(EndPercent(negativeTrack, 30), 0);
    EXPECT_DOUBLE_EQ(PlayPercent(noTrack, 20), 0);
}

struct PressCase {
    std::int32_t x;
    std::optional<TrimGrab> grab;
};

TEST(TrimGeometry, PressHitsAnElementOnlyStrictlyInsideIt) {
    // Begin marker 40..55, play head 100..108, end marker 200..215.
    const TrimPositions positions{40, 200, 100};
    const PressCase cases[] = {
        {40, std::nullopt}, // first column of the begin marker
        {41, TrimGrab{TrimElement::First, 1}},
        {55, TrimGrab{TrimElement::First, 15}},
        {56, std::nullopt}, // just past the begin marker
        {57, TrimGrab{TrimElement::Range, 17}},
        {99, TrimGrab{TrimElement::Range, 59}},
        {100, std::nullopt}, // first column of the play head
        {101, TrimGrab{TrimElement::Play, 1}},
        {108, TrimGrab{TrimElement::Play, 8}},
        {109, std::nullopt}, // just past the play head
        {110, TrimGrab{TrimElement::Range, 70}},
        {199, TrimGrab{TrimElement::Range, 159}},
        {200, std::nullopt}, // first column of the end marker
        {201, TrimGrab{TrimElement::End, 1}},
        {215, TrimGrab{TrimElement::End, 15}},
        {216, std::nullopt}, // just past the end marker
        {5, std::nullopt},
    };
    for (const auto& [x, grab] : cases)
        EXPECT_EQ(GrabAt(kBar, positions, x), grab) << "x = " << x;
}

TEST(TrimGeometry, PressTestsBeginMarkerBeforeEndMarkerBeforeRangeBeforePlayHead) {
    // Crossed markers overlap: the begin marker wins.
    EXPECT_EQ(GrabAt(kBar, {100, 105, 116}, 110), (TrimGrab{TrimElement::First, 10}));
    // End marker over the play head.
    EXPECT_EQ(GrabAt(kBar, {0, 100, 95}, 102), (TrimGrab{TrimElement::End, 2}));
}

TEST(TrimGeometry, MovesAreTakenOnlyInsideTheControl) {
    EXPECT_TRUE(AcceptsMoveTo(kBar, 0));
    EXPECT_TRUE(AcceptsMoveTo(kBar, 281));
    EXPECT_FALSE(AcceptsMoveTo(kBar, 282));
    EXPECT_FALSE(AcceptsMoveTo(kBar, -1));
}

TEST(TrimGeometry, BeginMarkerStopsAtZeroAndAPlayHeadWidthBeforeTheEndMarker) {
    const TrimPositions start{40, 200, 100};
    const TrimGrab grab{TrimElement::First, 5};
    EXPECT_EQ(DragTo(kBar, start, grab, 65), (TrimPositions{60, 200, 100}));
    EXPECT_EQ(DragTo(kBar, start, grab, 2), (TrimPositions{0, 200, 100}));
    EXPECT_EQ(DragTo(kBar, start, grab, 280), (TrimPositions{200 - 16 - 9, 200, 100}));
}

TEST(TrimGeometry, EndMarkerStopsAtTheRightEdgeAndAPlayHeadWidthAfterTheBeginMarker) {
    const TrimPositions start{40, 200, 100};
    const TrimGrab grab{TrimElement::End, 5};
    EXPECT_EQ(DragTo(kBar, start, grab, 155), (TrimPositions{40, 150, 100}));
    EXPECT_EQ(DragTo(kBar, start, grab, 281), (TrimPositions{40, 265, 100}));
    EXPECT_EQ(DragTo(kBar, start, grab, 3), (TrimPositions{40, 40 + 16 + 9, 100}));
}

TEST(TrimGeometry, RangeKeepsItsLengthAtBothEdges) {
    const TrimPositions start{40, 200, 100};
    const TrimGrab grab{TrimElement::Range, 30};
    EXPECT_EQ(DragTo(kBar, start, grab, 80), (TrimPositions{50, 210, 100}));
    EXPECT_EQ(DragTo(kBar, start, grab, 10), (TrimPositions{0, 160, 100}));
    EXPECT_EQ(DragTo(kBar, start, grab, 281), (TrimPositions{265 - 160, 265, 100}));
}

TEST(TrimGeometry, PlayHeadStaysBetweenTheMarkers) {
    const TrimPositions start{40, 200, 100};
    const TrimGrab grab{TrimElement::Play, 4};
    EXPECT_EQ(DragTo(kBar, start, grab, 124), (TrimPositions{40, 200, 120}));
    EXPECT_EQ(DragTo(kBar, start, grab, 10), (TrimPositions{40, 200, 56}));
    EXPECT_EQ(DragTo(kBar, start, grab, 281), (TrimPositions{40, 200, 191}));
}

TEST(TrimGeometry, ReleasePlacesThePlayHeadAtTheSpanStartOrEnd) {
    const TrimPositions positions{40, 200, 150};
    EXPECT_EQ(PlayXAfterRelease(kBar, positions, TrimElement::First), 56);
    EXPECT_EQ(PlayXAfterRelease(kBar, positions, TrimElement::Range), 56);
    EXPECT_EQ(PlayXAfterRelease(kBar, positions, TrimElement::End), 191);
    EXPECT_EQ(PlayXAfterRelease(kBar, positions, TrimElement::Play), 150);
}

} // namespace
} // namespace pocketreel
