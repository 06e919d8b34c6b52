/*
 * Tests how a finished chain of programs states its reason for ending, and the text format of
 * progress lines. Reason is checked case by case for success, a step's own last error line, a
 * plain exit status, a signal, a failed start and a cancellation. Progress lines are checked both
 * as written and as parsed, and LineSplitter is checked to rebuild whole lines from pieces of any
 * size.
 */
#include "ChainResult.h"
#include "ProgressLine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace pocketreel;

namespace {

// A failure with the given status and the path of the failed program; each case adds fields to it.
ChainResult Failed(int status) {
    ChainResult result;
    result.Status = status;
    result.FailedProgram = "/opt/bin/msavcoder.exe";
    return result;
}

TEST(ChainResult, TheReasonIsTheStepsOwnLastLineOrWhatIsKnownOfItsEnd) {
    struct Case {
        const char* name;
        ChainResult result;
        std::string reason;
    };
    // Takes a copy of the result, applies the change to it and returns it, so each case builds its
    // input in place.
    const auto with = [](ChainResult result, auto change) {
        change(result);
        return result;
    };
    // From these cases: a signal wins over error output, and the last non-blank line is used with
    // trailing CR and blank lines ignored. The failed program's own "msavcoder.exe: " prefix is
    // dropped, but another program's prefix stays.
    const Case cases[] = {
        {"success", ChainResult{}, ""},
        {"the front-end's line",
         with(Failed(1),
              [](ChainResult& r) {
                  r.ErrorOutput = "noise\nmsavcoder.exe: output file /v/M4V7.MP4 already exists\n";
              }),
         "output file /v/M4V7.MP4 already exists"},
        {"another program's line kept whole",
         with(Failed(3), [](ChainResult& r) { r.ErrorOutput = "sh: 1: oops\r\n\n  \n"; }),
         "sh: 1: oops"},
        {"nothing said", Failed(3), "exit status 3"},
        {"a signal",
         with(Failed(128 + 9),
              [](ChainResult& r) {
                  r.Signal = 9;
                  r.SignalName = "SIGKILL";
                  r.ErrorOutput = "half a line";
              }),
         "ended by signal SIGKILL"},
        {"a signal without a name", with(Failed(128 + 40), [](ChainResult& r) { r.Signal = 40; }),
         "ended by signal 40"},
        {"no start",
         with(Failed(kStartFailedStatus),
              [](ChainResult& r) { r.StartError = "No such file or directory"; }),
         "could not start /opt/bin/msavcoder.exe: No such file or directory"},
        {"cancelled", with(Failed(kCancelledStatus), [](ChainResult& r) { r.WasCancelled = true; }),
         "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.Reason(), c.reason);
    }
}

TEST(ProgressLine, WrittenAndReadWithAPointWhateverTheLocale) {
    // Microseconds are written as seconds with six decimals. The position is clamped to the total
    // (70 becomes 65) and a negative position to 0.
    EXPECT_EQ(ProgressLine(12'500'000, 65'000'000), "12.500000 65.000000\n");
    EXPECT_EQ(ProgressLine(70'000'000, 65'000'000), "65.000000 65.000000\n");
    EXPECT_EQ(ProgressLine(-4, 1), "0.000000 0.000001\n");
    struct Case {
        const char* line;
        std::optional<double> fraction; // none: not a report
    };
    // Only two non-negative numbers with a decimal point, one space apart and with nothing after
    // them, are accepted. The fraction is position over total, capped at 1 ("5 4"), and 0 when the
    // total is 0.
    const Case cases[] = {
        {"12.500000 65.000000", 12.5 / 65},
        {"3 4", 0.75},
        {"5 4", 1},
        {"1 0", 0},
        {"1,5 4", std::nullopt},
        {"-1 4", std::nullopt},
        {"1  4", std::nullopt},
        {"1 4 ", std::nullopt},
        {"out_time_us=12", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto report = ParseProgressLine(c.line);
        ASSERT_EQ(report.has_value(), c.fraction.has_value());
        if (report) {
            EXPECT_DOUBLE_EQ(report->Fraction(), *c.fraction);
        }
    }
}

TEST(ProgressLine, PiecesOfAnySizeBecomeWholeLines) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    const auto keep = [&lines](std::string_view line) { lines.emplace_back(line); };
    // A piece without a newline is held until its newline arrives. The empty line between two
    // newlines is kept, and "5 6" is still held at the first check.
    splitter.Feed("1 2\n3", keep);
    splitter.Feed(" 4", keep);
    splitter.Feed("\n\n5 6", keep);
    EXPECT_EQ(lines, (std::vector<std::string>{"1 2", "3 4", ""}));
    // An endless line is dropped, and the next one is whole again.
    splitter.Feed(std::string(10000, 'x'), keep);
    // The held "5 6" had joined the x's into one overlong line, so it is lost along with them.
    splitter.Feed("x\n7 8\n", keep);
    EXPECT_EQ(lines, (std::vector<std::string>{"1 2", "3 4", "", "7 8"}));
}

} // namespace
