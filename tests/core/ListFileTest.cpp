/*
 * Checks the text form of a saved conversion list. WriteListFile writes a header line, a Version
 * key and one [Row] section per row, and the reader expects a closing [End]. ReadListFile turns
 * such text back into rows, or into no rows and a Problem sentence when the text is not a whole
 * list. Values are percent-escaped so that each stays on a single line.
 */
#include "core/ListFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pocketreel {
namespace {

// Rows with every field a row carries, and bytes a name may hold: a line break, "%", "=",
// Latin-1 and UTF-8.
std::vector<ListRow> ExampleRows() {
    // The second row leaves its end unset and holds bytes that need escaping. The five rows use
    // five different statuses.
    return {
        {.Source = "/home/ann/Videos/holiday.avi",
         .BeginSeconds = 10,
         .EndSeconds = 75,
         .Output = "/home/ann/Corvane-soft/M4V7.MP4",
         .Status = RowStatus::Done},
        {.Source = "/home/ann/caf\xE9/100% line\nbreak=odd.mov",
         .EndSeconds = std::nullopt,
         .Output = "/home/ann/\xE9t\xE9/M4V8.MP4",
         .Status = RowStatus::Failed,
         .Reason = "ffmpeg: Invalid data found\r\n<b>bold</b>",
         .Unreadable = "cannot open"},
        {.Source = "/v/M\xC3\xBCller.wmv",
         .BeginSeconds = 3,
         .EndSeconds = 3,
         .Output = "/v/M4V9.MP4",
         .Status = RowStatus::Running,
         .StartedAt = 1765700000},
        {.Source = "/v/c.avi",
         .EndSeconds = 0,
         .Output = "/v/M4V10.MP4",
         .Status = RowStatus::Cancelled},
        {.Source = "/v/d.avi",
         .EndSeconds = 1,
         .Output = "/v/M4V11.MP4",
         .Status = RowStatus::Waiting,
         .Reason = kInterruptedReason},
    };
}

TEST(ListFile, EveryRowComesBackAsItWasWritten) {
    // The empty list must also round-trip.
    for (const std::vector<ListRow>& rows : {ExampleRows(), std::vector<ListRow>{}}) {
        const std::string text = WriteListFile(rows);
        const ListFileReading reading = ReadListFile(text);
        EXPECT_EQ(reading.Problem, std::nullopt);
        EXPECT_EQ(reading.Rows, rows);
    }
}

TEST(ListFile, AValueStaysOnItsOwnLine) {
    const std::string text = WriteListFile(ExampleRows());
    // '%' turns into %25 and the line break into %0A, while '=' and the Latin-1 byte are written
    // unchanged.
    EXPECT_NE(text.find("\nSource=/home/ann/caf\xE9/100%25 line%0Abreak=odd.mov\n"),
              std::string::npos);
    EXPECT_NE(text.find("\nStatus=failed\n"), std::string::npos);
    // rfind from position 0 checks that the text starts with the header and Version=1.
    EXPECT_EQ(text.rfind("PocketReel conversion list\nVersion=1\n", 0), 0u);
}

// A later version adds keys and sections; what this one knows of it still reads.
TEST(ListFile, KeysAndSectionsOfALaterVersionAreSkipped) {
    const std::string text = "PocketReel conversion list\n"
                             "Version=3\n"
                             "\n"
                             "[Row]\n"
                             "Source=/v/a.avi\n"
                             "AudioTrack=2\n"
                             "Begin=4\n"
                             "End=9\n"
                             "Output=/v/M4V1.MP4\n"
                             "Status=paused\n"
                             "\n"
                             "[Tracks]\n"
                             "Source=/v/elsewhere.avi\n"
                             "\n"
                             "[Row]\n"
                             "Source=/v/b.avi\n"
                             "Output=/v/M4V2.MP4\n"
                             "Status=done\n"
                             "[End]\n"
                             "what follows the end is not read\n";
    const ListFileReading reading = ReadListFile(text);
    ASSERT_EQ(reading.Problem, std::nullopt);
    // The unknown status "paused" leaves the first row at its default status. AudioTrack and the
    // [Tracks] section are dropped, and the second row keeps its default begin and end.
    const std::vector<ListRow> expected{
        {.Source = "/v/a.avi", .BeginSeconds = 4, .EndSeconds = 9, .Output = "/v/M4V1.MP4"},
        {.Source = "/v/b.avi", .Output = "/v/M4V2.MP4", .Status = RowStatus::Done},
    };
    EXPECT_EQ(reading.Rows, expected);
}

TEST(ListFile, ATextThatIsNoWholeListGivesNoRowAndSaysWhy) {
    const std::string whole = WriteListFile(ExampleRows());
    const std::string row = "PocketReel conversion list\nVersion=1\n[Row]\n";
    struct Case {
        std::string text;
        std::string problem;
    };
    // Each kind of fault has its own sentence: no header, no readable version, or a text that
    // stops before its end. The others are a row missing Source or Output, a Begin or End that is
    // no number (End=-4 counts as none), an escape cut off, and a line with no '='.
    const Case cases[] = {
        {"", "it is no conversion list of PocketReel"},
        {"[Settings]\nOutput=/v/\n", "it is no conversion list of PocketReel"},
        {std::string("\x89PNG\r\n\x1a\n", 8), "it is no conversion list of PocketReel"},
        {"PocketReel conversion list\n[Row]\n", "it names no version"},
        {"PocketReel conversion list\nVersion=x\n", "it names no version"},
        {whole.substr(0, whole.size() - 6), "it is cut short"},
        {whole.substr(0, whole.size() / 2), "it is cut short"},
        {row + "Source=/v/a\n[End]\n", "row 1 has no Output"},
        {row + "Output=/v/a\n[End]\n", "row 1 has no Source"},
        {row + "Source=/v/a\nOutput=/v/b\nBegin=ten\n[End]\n", "the Begin of row 1 is no number"},
        {row + "Source=/v/a\nOutput=/v/b\nEnd=-4\n[End]\n", "the End of row 1 is no number"},
        {row + "Source=/v/a%4\nOutput=/v/b\n[End]\n", "the value of Source is cut short"},
        {row + "Source=/v/a\nOutput=/v/b\njunk\n[End]\n", "a line of it has no \"=\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ListFileReading reading = ReadListFile(c.text);
        EXPECT_EQ(reading.Problem, c.problem);
        // A fault anywhere gives no rows at all, not the rows read before it.
        EXPECT_TRUE(reading.Rows.empty());
    }
}

} // namespace
} // namespace pocketreel
