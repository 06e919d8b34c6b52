/*
 * Tests ConversionList and RestoreRow. Appending sources names their outputs in the output folder
 * from the running file number and skips numbers whose video or thumbnail is taken. Rows are found
 * by keys that follow them through moves and are never given twice. Renumbering and running out of
 * numbers are covered, as is PrepareRun's choice of rows to convert and how a saved row comes
 * back. PathTaken callbacks answer from a fixed set of paths, so no files are touched.
 */
#include "core/ConversionList.h"
#include "core/RowCommand.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace pocketreel {
namespace {

const std::string kFolder = "/home/ann/Corvane-soft/";

// Base and next number start equal; some tests change NextFileNumber afterwards.
EncodingSettings NumberedFrom(std::int32_t next) {
    EncodingSettings settings;
    settings.OutputFolder = kFolder;
    settings.FileNumberBase = next;
    settings.NextFileNumber = next;
    return settings;
}

// Names taken in the output folder, as the disk would say.
PathTaken TakenNames(std::set<std::string> names) {
    // The set is captured by value, so the callable owns it; a path counts as taken when it is in
    // the set exactly.
    return [names](const std::string& path) { return names.count(path) > 0; };
}

const PathTaken kNothingTaken = TakenNames({});

// The full output path of a given number, of the MPEG-4 kind.
std::string Output(std::int32_t number) {
    return kFolder + PspVideoName(number, PspVideoKind::Mpeg4);
}

// The list as one line a row, "source>output:status", so a failed comparison shows it.
std::vector<std::string> Lines(const ConversionList& list) {
    // Output is shown relative to kFolder and the status as its integer value.
    std::vector<std::string> lines;
    for (const ListRow& row : list.Rows())
        lines.push_back(row.Source + ">" + row.Output.substr(kFolder.size()) + ":" +
                        std::to_string(static_cast<int>(row.Status)));
    return lines;
}

std::vector<std::string> Sources(const ConversionList& list) {
    std::vector<std::string> sources;
    for (const ListRow& row : list.Rows())
        sources.push_back(row.Source);
    return sources;
}

TEST(ConversionList, AppendNumbersTheRowsInOrderSkippingTakenNamesAndAdvancesTheNumber) {
    struct Case {
        const char* name;
        std::int32_t next;
        std::set<std::string> taken;
        std::vector<std::int32_t> numbers;
        std::int32_t nextAfter;
    };
    // A taken thumbnail blocks its number just as a taken video does. After kLastFileNumber the
    // numbering goes on from kFirstFileNumber. The number after the run is one past the last used,
    // so skipped numbers are passed over too (7, 9, 10 gives 11).
    const Case cases[] = {
        {"from 30000", 30000, {}, {30000, 30001, 30002}, 30003},
        {"a taken video is skipped", 7, {Output(8)}, {7, 9, 10}, 11},
        {"a taken thumbnail is skipped", 7, {ThumbnailPath(Output(7))}, {8, 9, 10}, 11},
        {"wraps after the last number",
         kLastFileNumber,
         {},
         {kLastFileNumber, kFirstFileNumber, kFirstFileNumber + 1},
         kFirstFileNumber + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionList list;
        EncodingSettings settings = NumberedFrom(c.next);
        const std::vector<std::uint64_t> keys =
            list.Append({"/v/a.avi", "/v/b.avi", "/v/c.avi"}, settings, TakenNames(c.taken));
        ASSERT_EQ(list.Size(), 3u);
        for (std::size_t index = 0; index < 3; ++index) {
            const ListRow& row = list[index];
            EXPECT_EQ(row.Key, keys[index]);
            EXPECT_EQ(row.Output, Output(c.numbers[index]));
            // A new row's span begins at 0.
            EXPECT_EQ(row.BeginSeconds, 0);
            EXPECT_EQ(row.EndSeconds, std::nullopt); // read later
            EXPECT_EQ(row.Status, RowStatus::Waiting);
        }
        EXPECT_EQ(settings.NextFileNumber, c.nextAfter);
    }
}

TEST(ConversionList, KeysAreNeverGivenTwiceAndFindTheirRowWhereverItMoves) {
    ConversionList list;
    EncodingSettings settings = NumberedFrom(1);
    const std::vector<std::uint64_t> first = list.Append({"/v/a", "/v/b"}, settings, kNothingTaken);
    // Removes by index, not by key: index 1 is the row with first[1].
    list.Remove(1);
    const std::vector<std::uint64_t> second = list.Append({"/v/c"}, settings, kNothingTaken);
    EXPECT_NE(second[0], first[1]);
    EXPECT_NE(first[0], 0u);
    EXPECT_EQ(list.IndexOf(first[1]), std::nullopt);
    EXPECT_EQ(list.Find(first[1]), nullptr);
    // A removed number is not given back: the new row takes the next one.
    EXPECT_EQ(list[1].Output, Output(3));
    // A successful move returns true, and each key then gives the row's new index.
    ASSERT_TRUE(list.Move(0, 1));
    EXPECT_EQ(list.IndexOf(first[0]), 1u);
    EXPECT_EQ(list.Find(second[0])->Source, "/v/c");
}

TEST(ConversionList, MoveKeepsEverythingARowCarriesAndRefusesPlacesOutsideTheList) {
    struct Case {
        const char* name;
        std::size_t from;
        std::size_t to;
        bool moved;
        std::vector<std::string> sources;
    };
    // Move takes a row out and puts it at index to. A from or to past the end is refused and the
    // list is left alone; size_t(-1) is such an index. A move in place still returns true.
    const Case cases[] = {
        {"up", 1, 0, true, {"b", "a", "c"}},
        {"down", 0, 1, true, {"b", "a", "c"}},
        {"first to last", 0, 2, true, {"b", "c", "a"}},
        {"in place", 2, 2, true, {"a", "b", "c"}},
        {"up from the top", 0, static_cast<std::size_t>(-1), false, {"a", "b", "c"}},
        {"down from the bottom", 2, 3, false, {"a", "b", "c"}},
        {"from nowhere", 5, 0, false, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionList list;
        EncodingSettings settings = NumberedFrom(1);
        const std::vector<std::uint64_t> keys =
            list.Append({"a", "b", "c"}, settings, kNothingTaken);
        // The row is given a span, a status with a reason and an unreadable mark, so the
        // comparison checks that a move keeps all of them.
        list.SetSpan(keys[0], 5, 20);
        list.SetStatus(keys[0], RowStatus::Failed, "no sound");
        list.MarkUnreadable(keys[0], "cannot open");
        const ListRow before = *list.Find(keys[0]);
        EXPECT_EQ(list.Move(c.from, c.to), c.moved);
        EXPECT_EQ(Sources(list), c.sources);
        EXPECT_EQ(*list.Find(keys[0]), before);
    }
}

TEST(ConversionList, ChangesReachOnlyTheRowOfTheirKey) {
    ConversionList list;
    EncodingSettings settings = NumberedFrom(1);
    const std::vector<std::uint64_t> keys = list.Append({"a", "b"}, settings, kNothingTaken);
    const ListRow untouched = list[1];
    EXPECT_TRUE(list.SetSpan(keys[0], 10, 75));
    // SetRunning sets the Running status and the start time together.
    EXPECT_TRUE(list.SetRunning(keys[0], 1700000000));
    EXPECT_EQ(list[0].Status, RowStatus::Running);
    EXPECT_EQ(list[0].StartedAt, 1700000000);
    EXPECT_TRUE(list.SetStatus(keys[0], RowStatus::Failed, "output file exists"));
    EXPECT_TRUE(list.MarkUnreadable(keys[0], "a.avi: Invalid data"));
    EXPECT_EQ(list[0].BeginSeconds, 10);
    EXPECT_EQ(list[0].EndSeconds, 75);
    EXPECT_EQ(list[0].Reason, "output file exists");
    EXPECT_EQ(list[0].Unreadable, "a.avi: Invalid data");
    EXPECT_EQ(list[1], untouched);
    // This list's Append never gave the key 999, so each setter returns false for it.
    constexpr std::uint64_t kGone = 999;
    EXPECT_FALSE(list.SetSpan(kGone, 1, 2));
    EXPECT_FALSE(list.SetStatus(kGone, RowStatus::Done));
    EXPECT_FALSE(list.SetRunning(kGone, 1));
    EXPECT_FALSE(list.MarkUnreadable(kGone, "x"));
}

TEST(ConversionList, RenumberingGivesEveryRowANewNameInListOrder) {
    struct Case {
        const char* name;
        std::int32_t next;
        std::set<std::string> taken;
        std::vector<std::string> lines;
        std::int32_t nextAfter;
    };
    // Expects the default-kind name to match the MPEG-4 one, and status 0, the value of Waiting
    // after renumbering.
    const auto line = [](const char* source, std::int32_t number) {
        return std::string(source) + ">" + PspVideoName(number) + ":0";
    };
    const Case cases[] = {
        {"from the base", 500, {}, {line("b", 500), line("a", 501)}, 502},
        {"around a taken name", 500, {Output(500)}, {line("b", 501), line("a", 502)}, 503},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionList list;
        EncodingSettings settings = NumberedFrom(1);
        list.Append({"a", "b"}, settings, kNothingTaken);
        // The rows are now b, a. Renumbering follows this order and starts from NextFileNumber,
        // not from the old numbers.
        list.Move(1, 0);
        settings.NextFileNumber = c.next;
        list.Renumber(settings, TakenNames(c.taken));
        EXPECT_EQ(Lines(list), c.lines);
        EXPECT_EQ(settings.NextFileNumber, c.nextAfter);
        // Gives next + 2 for two rows even in the taken case, where Renumber itself ended at 503.
        EXPECT_EQ(list.NumberAfterRows(c.next), c.next + 2);
    }
}

TEST(ConversionList, RunningOutOfNamesChangesNothing) {
    ConversionList list;
    EncodingSettings settings = NumberedFrom(1);
    list.Append({"a"}, settings, kNothingTaken);
    const ListRow before = list[0];
    // With every path taken no number is free; both calls throw and leave the rows and
    // NextFileNumber (2 after the first Append) as they were.
    const PathTaken everything = [](const std::string&) { return true; };
    EXPECT_THROW(list.Append({"b", "c"}, settings, everything), NoFreeFileNumberError);
    EXPECT_THROW(list.Renumber(settings, everything), NoFreeFileNumberError);
    EXPECT_EQ(list.Size(), 1u);
    EXPECT_EQ(list[0], before);
    EXPECT_EQ(settings.NextFileNumber, 2);
}

// A run converts what is not made yet: a Done row whose video is still there is left as it
// is; every other row waits again, its reason gone, and comes in list order with its span.
TEST(ConversionList, ARunConvertsEveryRowButThoseDoneWhoseVideoIsStillThere) {
    struct Case {
        const char* name;
        RowStatus status;
        bool videoThere;
        bool converted;
        RowStatus statusAfter;
    };
    // "interrupted" is a Waiting row like the ones RestoreRow makes. The last case shows that an
    // existing video skips only a Done row.
    const Case cases[] = {
        {"waiting", RowStatus::Waiting, false, true, RowStatus::Waiting},
        {"done, video there", RowStatus::Done, true, false, RowStatus::Done},
        {"done, video gone", RowStatus::Done, false, true, RowStatus::Waiting},
        {"failed", RowStatus::Failed, false, true, RowStatus::Waiting},
        {"cancelled", RowStatus::Cancelled, false, true, RowStatus::Waiting},
        {"interrupted", RowStatus::Waiting, false, true, RowStatus::Waiting},
        {"failed, a video of that name there", RowStatus::Failed, true, true, RowStatus::Waiting},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionList list;
        EncodingSettings settings = NumberedFrom(1);
        const std::vector<std::uint64_t> keys =
            list.Append({"/v/first.avi", "/v/row.avi"}, settings, kNothingTaken);
        list.SetSpan(keys[0], 0, 3);
        list.SetSpan(keys[1], 10, 75);
        list.SetStatus(keys[1], c.status, "earlier reason");
        list.MarkUnreadable(keys[1], "earlier mark");
        // Only the second row's video, Output(2), is ever taken; the first row is a job in every
        // case.
        const std::vector<ConversionJob> jobs = list.PrepareRun(
            TakenNames(c.videoThere ? std::set{Output(2)} : std::set<std::string>{}));
        // A job carries the source, the span, the output path and the key.
        std::vector<ConversionJob> expected{{"/v/first.avi", 0, 3, Output(1), keys[0]}};
        if (c.converted)
            expected.push_back({"/v/row.avi", 10, 75, Output(2), keys[1]});
        EXPECT_EQ(jobs, expected);
        EXPECT_EQ(list[1].Status, c.statusAfter);
        // A converted row has both its reason and its unreadable mark cleared, while a skipped
        // Done row keeps both.
        EXPECT_EQ(list[1].Reason.empty(), c.converted);
        EXPECT_EQ(list[1].Unreadable.empty(), c.converted);
    }
}

TEST(ConversionList, ARowWhoseLengthIsNotKnownYetIsNoPartOfARun) {
    ConversionList list;
    EncodingSettings settings = NumberedFrom(1);
    // "a" never gets a span, so its EndSeconds stays empty and PrepareRun leaves it out.
    const std::vector<std::uint64_t> keys = list.Append({"a", "b"}, settings, kNothingTaken);
    list.SetSpan(keys[1], 0, 4);
    const std::vector<ConversionJob> jobs = list.PrepareRun(kNothingTaken);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Key, keys[1]);
}

TEST(RestoreRow, ARunningRowIsDoneWhenItMadeBothFilesAndOtherwiseInterruptedWithoutThem) {
    struct Case {
        const char* name;
        RowStatus saved;
        bool video;
        bool thumbnail;
        RowStatus status;
        std::string reason;
        std::vector<std::string> removed;
    };
    const std::string video = Output(7);
    const std::string thumbnail = ThumbnailPath(video);
    // A Running row becomes Done only when both files exist. Otherwise it waits again with
    // kInterruptedReason, and whichever file it did make is listed for removal. Every other status
    // comes back unchanged, whatever files exist.
    const Case cases[] = {
        {"running, nothing made",
         RowStatus::Running,
         false,
         false,
         RowStatus::Waiting,
         kInterruptedReason,
         {}},
        {"running, video made",
         RowStatus::Running,
         true,
         false,
         RowStatus::Waiting,
         kInterruptedReason,
         {video}},
        {"running, thumbnail only",
         RowStatus::Running,
         false,
         true,
         RowStatus::Waiting,
         kInterruptedReason,
         {thumbnail}},
        {"running, both made", RowStatus::Running, true, true, RowStatus::Done, "", {}},
        {"done stays done", RowStatus::Done, true, true, RowStatus::Done, "", {}},
        {"done, files gone", RowStatus::Done, false, false, RowStatus::Done, "", {}},
        {"waiting stays", RowStatus::Waiting, false, false, RowStatus::Waiting, "", {}},
        {"failed keeps its reason", RowStatus::Failed, true, false, RowStatus::Failed, "why", {}},
        {"cancelled stays", RowStatus::Cancelled, false, false, RowStatus::Cancelled, "why", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListRow saved{.Source = "/v/a.avi", .Output = video, .Status = c.saved};
        // Failed and cancelled rows get a reason, so the test shows it is kept.
        if (c.saved == RowStatus::Failed || c.saved == RowStatus::Cancelled)
            saved.Reason = "why";
        // The second argument holds the source's error (none here), whether the video exists and
        // whether the thumbnail exists.
        const RestoredRow restored = RestoreRow(saved, {std::nullopt, c.video, c.thumbnail});
        EXPECT_EQ(restored.Row.Status, c.status);
        EXPECT_EQ(restored.Row.Reason, c.reason);
        EXPECT_EQ(restored.PartialOutputs, c.removed);
        EXPECT_EQ(restored.Row.Unreadable, "");
    }
}

TEST(RestoreRow, ARowWhoseSourceIsGoneIsMarkedWithTheReason) {
    const ListRow saved{.Source = "/media/usb/a.avi", .EndSeconds = 4, .Output = Output(1)};
    // The source's error text becomes the Unreadable mark, while the status and the known end of
    // the span are kept.
    const RestoredRow restored =
        RestoreRow(saved, {"/media/usb/a.avi: No such file or directory", false, false});
    EXPECT_EQ(restored.Row.Unreadable, "/media/usb/a.avi: No such file or directory");
    EXPECT_EQ(restored.Row.Status, RowStatus::Waiting);
    EXPECT_EQ(restored.Row.EndSeconds, 4);
}

} // namespace
} // namespace pocketreel
