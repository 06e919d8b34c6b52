/*
 * Tests the text shown when a run ends, both with bare failed file names and with names that carry
 * reasons.
 */
#include "CompletionMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using pocketreel::CompletionMessage;

namespace {

struct Case {
    int rowCount;
    std::vector<std::string> failed;
    std::string expected;
};

// Names are joined with ", ". The singular "file" follows the row count, not the failure count: "1
// of 1 file" against "1 of 3 files".
TEST(CompletionMessage, ReadsCompletedOnlyWhenNoRowFailedElseCountsAndNamesTheFailures) {
    const Case cases[] = {
        {3, {}, "Completed"},
        {1, {}, "Completed"},
        {3, {"clip.avi"}, "Completed. 1 of 3 files failed: clip.avi"},
        {1, {"clip.avi"}, "Completed. 1 of 1 file failed: clip.avi"},
        {4, {"a.avi", "b c.mov"}, "Completed. 2 of 4 files failed: a.avi, b c.mov"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompletionMessage(c.rowCount, c.failed), c.expected) << c.expected;
}

TEST(CompletionMessage, NamesEachFailedFileWithItsReasonOnALineOfItsOwn) {
    using pocketreel::FailedFile;
    struct ReasonCase {
        int rowCount;
        std::vector<FailedFile> failed;
        std::string expected;
    };
    // With reasons, each failed file gets its own line after the header, with the reason in
    // parentheses. An empty reason leaves the name alone.
    const ReasonCase cases[] = {
        {3, {}, "Completed"},
        {3,
         {{"clip.avi", "output file /v/M4V7.MP4 already exists"}},
         "Completed. 1 of 3 files failed:\nclip.avi (output file /v/M4V7.MP4 already exists)"},
        {2,
         {{"a.avi", "exit status 1"}, {"b c.mov", ""}},
         "Completed. 2 of 2 files failed:\na.avi (exit status 1)\nb c.mov"},
    };
    for (const ReasonCase& c : cases)
        EXPECT_EQ(CompletionMessage(c.rowCount, c.failed), c.expected) << c.expected;
}

} // namespace
