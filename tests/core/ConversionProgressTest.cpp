/*
 * Checks the progress arithmetic of a conversion run, from one row's steps up to the caption text.
 * RowStepKinds and RowFraction place a report within its row, and SpanSeconds and RowWork weigh
 * each row by its span. ListProgress sums the work behind all rows as they are started, advanced
 * and finished. SecondsLeft projects from that sum and the elapsed seconds, and ProgressCaption
 * writes both out.
 */
#include "ListProgress.h"
#include "RowProgress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace pocketreel;

namespace {

ConversionJob Row(const std::string& source, std::int64_t begin, std::int64_t end) {
    return {source, begin, end, "/out/M4V1.MP4"};
}

TEST(RowProgress, StepsWeighTheirWorkAndTheRealMediaPrePassIsPartOfItsRow) {
    // The expected values fix the weights: an encode or a pre-pass counts 1 and a thumbnail 0.02.
    // An ordinary row therefore weighs 1.02, and a RealMedia row weighs 2.02, even when its
    // extension is in upper case.
    const std::vector<StepKind> ordinary = RowStepKinds(Row("/v/clip.avi", 0, 10));
    const std::vector<StepKind> realMedia = RowStepKinds(Row("/v/clip.RM", 0, 10));
    ASSERT_EQ(ordinary, (std::vector<StepKind>{StepKind::Encode, StepKind::Thumbnail}));
    ASSERT_EQ(realMedia,
              (std::vector<StepKind>{StepKind::PrePass, StepKind::Encode, StepKind::Thumbnail}));
    struct Case {
        const char* name;
        const std::vector<StepKind>& kinds;
        std::size_t step;
        double stepFraction;
        double expected;
    };
    // A step index equal to the step count gives 1, and a step fraction is held to 0..1. A report
    // of 7 on the encode gives 1/1.02, about 0.980, and -1 gives 0. An empty step list counts as
    // finished.
    const Case cases[] = {
        {"start", ordinary, 0, 0, 0},
        {"half the encode", ordinary, 0, 0.5, 0.5 / 1.02},
        {"encode done, thumbnail starts", ordinary, 1, 0, 1 / 1.02},
        {"thumbnail done", ordinary, 1, 1, 1},
        {"past the last step", ordinary, 2, 0, 1},
        {"a report beyond its step's end", ordinary, 0, 7, 1 / 1.02},
        {"a report below 0", ordinary, 0, -1, 0},
        {"half the pre-pass", realMedia, 0, 0.5, 0.5 / 2.02},
        {"pre-pass done", realMedia, 1, 0, 1 / 2.02},
        {"half the encode after the pre-pass", realMedia, 1, 0.5, 1.5 / 2.02},
        {"no steps", {}, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(RowFraction(c.kinds, c.step, c.stepFraction), c.expected, 1e-12);
    }
}

TEST(RowProgress, ARowWeighsItsSpanAndEvenAnUnreadableOneCounts) {
    struct Case {
        const char* name;
        ConversionJob row;
        double span;
        double work;
    };
    // An empty or reversed span counts as 1 s, so the row keeps some weight. A 65 s row weighs 65
    // × 1.02 = 66.3 units.
    const Case cases[] = {
        {"65 s", Row("/v/a.avi", 10, 75), 65, 65 * 1.02},
        {"RealMedia codes its span twice", Row("/v/a.rmvb", 0, 30), 30, 30 * 2.02},
        {"zero span", Row("/v/a.avi", 5, 5), 1, 1.02},
        {"end before begin", Row("/v/a.avi", 9, 5), 1, 1.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(SpanSeconds(c.row), c.span);
        EXPECT_DOUBLE_EQ(RowWork(c.row), c.work);
    }
}

TEST(ListProgress, RowsCountByTheirWorkWhileSeveralRun) {
    // 30 s, 10 s and 60 s rows: 30.6, 10.2 and 61.2 units of work, 102 in all.
    ListProgress list({Row("/v/a.avi", 0, 30), Row("/v/b.avi", 0, 10), Row("/v/c.avi", 0, 60)});
    EXPECT_EQ(list.Fraction(), 0);
    EXPECT_EQ(list.FirstRunningRow(), std::nullopt);

    list.Start(0);
    list.Start(1);
    list.Advance(0, 0.5);
    list.Advance(1, 0.5);
    // Each running row adds its work times its fraction: 15.3 + 5.1 = 20.4 of 102, or 0.2.
    EXPECT_NEAR(list.Fraction(), (15.3 + 5.1) / 102, 1e-12);
    EXPECT_EQ(list.FirstRunningRow(), 0u);

    list.Advance(0, 0.25); // a late, lower report does not pull the gauge back
    list.Advance(2, 0.9);  // a row that has not started reports nothing
    EXPECT_NEAR(list.Fraction(), (15.3 + 5.1) / 102, 1e-12);

    list.Finish(0); // done or failed, its work is behind
    list.Start(2);
    // The lowest running index wins, so row 1 is named although row 2 started later.
    EXPECT_EQ(list.FirstRunningRow(), 1u);
    // A finished row counts its whole 30.6, and row 2, just started, adds nothing yet.
    EXPECT_NEAR(list.Fraction(), (30.6 + 5.1) / 102, 1e-12);

    list.Finish(1);
    list.Finish(2);
    EXPECT_EQ(list.Fraction(), 1);
    EXPECT_EQ(list.FirstRunningRow(), std::nullopt);
}

TEST(ListProgress, TheTimeLeftFollowsThePaceSoFarOnceEnoughIsDone) {
    struct Case {
        double fraction;
        double elapsed;
        std::optional<std::int64_t> left;
    };
    // A projection needs some progress and some time: 1.9 % gives none, 2.5 % does, and 0 s gives
    // none. Otherwise the rest takes elapsed × (1 − f) / f, as 65 × 0.75 / 0.25 = 195.
    const Case cases[] = {
        {0, 0, std::nullopt}, {0.019, 10, std::nullopt}, // too early to tell
        {0.025, 1, 39},                                  // 1 s for 2.5 %: 39 s for the rest
        {0.5, 30, 30},        {0.25, 65, 195},
        {1, 100, 0},          {0.5, 0, std::nullopt}, // no time has passed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        ListProgress list({Row("/v/a.avi", 0, 100)});
        list.Start(0);
        list.Advance(0, c.fraction);
        EXPECT_EQ(list.SecondsLeft(c.elapsed), c.left);
    }
}

TEST(ListProgress, TheCaptionNamesTheRowAndAddsThePercentAndTheTimeLeft) {
    struct Case {
        double fraction;
        std::optional<std::int64_t> left;
        std::string caption;
    };
    // Only the file names of the two paths appear. 0.999 still shows 99% and only 1 shows 100%.
    // Time reads m:ss under an hour and h:mm:ss from an hour on, and with no projection the time
    // part is dropped.
    const Case cases[] = {
        {0.42, 65, "clip.avi >> M4V30000.MP4 - 42% - 1:05 left"},
        {0.29, 5, "clip.avi >> M4V30000.MP4 - 29% - 0:05 left"},
        {0.999, 0, "clip.avi >> M4V30000.MP4 - 99% - 0:00 left"},
        {1, 0, "clip.avi >> M4V30000.MP4 - 100% - 0:00 left"},
        {0.01, std::nullopt, "clip.avi >> M4V30000.MP4 - 1%"},
        {0.5, 3600, "clip.avi >> M4V30000.MP4 - 50% - 1:00:00 left"},
        {0.05, 36005, "clip.avi >> M4V30000.MP4 - 5% - 10:00:05 left"},
        {0.05, 599, "clip.avi >> M4V30000.MP4 - 5% - 9:59 left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgressCaption("/home/ann/clip.avi", "/home/ann/Corvane-soft/M4V30000.MP4",
                                  c.fraction, c.left),
                  c.caption);
}

} // namespace
