#pragma once

#include "core/ConversionJob.h"
#include "core/EncodingSettings.h"
#include "core/FileNumbering.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pocketreel {

// Where a row of the list stands.
enum class RowStatus {
    Waiting,   // not converted yet, or to be converted again
    Running,   // a conversion is making it now
    Done,      // its video was made
    Failed,    // its conversion failed; Reason says why
    Cancelled, // the user cancelled its conversion
};

// One row of the conversion list. A new field goes at the end, with a default, so every
// reader of rows and the list file keep working without it.
struct ListRow {
    std::uint64_t Key = 0;         // the row's own for as long as it is in the list, never 0
    std::string Source{};          // the source video's path, bytes as the file system has them
    std::int64_t BeginSeconds = 0; // the span to convert, in whole seconds
    std::optional<std::int64_t> EndSeconds{}; // none while the source's length is being read
    std::string Output{};                     // the PSP video's path, bytes
    RowStatus Status = RowStatus::Waiting;
    std::string Reason{};       // why it failed, was cancelled or interrupted; may be empty
    std::string Unreadable{};   // why its source cannot be opened; empty while nothing says so
    std::int64_t StartedAt = 0; // when its conversion last started (seconds since 1970); 0: never

    bool operator==(const ListRow&) const = default;
};

// The reason a row carries when the program ended while it was being converted.
inline constexpr const char* kInterruptedReason = "interrupted";

// The conversion list and its rules: rows in conversion order, each found by its key. The
// windows show it and change it only through these calls; the program's start, a headless run
// and the tests use it the same way.
class ConversionList {
public:
    const std::vector<ListRow>& Rows() const { return m_rows; }
    std::size_t Size() const { return m_rows.size(); }
    bool Empty() const { return m_rows.empty(); }
    const ListRow& operator[](std::size_t index) const { return m_rows[index]; }
    // Where the row with that key stands now; nothing when there is none (any more).
    std::optional<std::size_t> IndexOf(std::uint64_t key) const;
    const ListRow* Find(std::uint64_t key) const;

    // Appends a row for each source, in order: its span from 0 with the end not known yet, and
    // the next free output name (TakeNextOutputPath), which advances settings.NextFileNumber.
    // Returns the new rows' keys. Throws NoFreeFileNumberError, and changes nothing, when the
    // names run out.
    std::vector<std::uint64_t> Append(const std::vector<std::string>& sources,
                                      EncodingSettings& settings, const PathTaken& taken);
    // Appends rows as they are (a list read back), each under a new key.
    void Adopt(std::vector<ListRow> rows);

    void Remove(std::size_t index);
    // Moves a row with everything it carries; false (nothing moves) when either place is
    // outside the list. Output names stay: numbers follow the order rows were added in.
    bool Move(std::size_t from, std::size_t to);

    // Each false when there is no row with that key.
    bool SetSpan(std::uint64_t key, std::int64_t beginSeconds,
                 std::optional<std::int64_t> endSeconds);
    bool SetStatus(std::uint64_t key, RowStatus status, std::string reason = {});
    // Running, since now (seconds since 1970).
    bool SetRunning(std::uint64_t key, std::int64_t now);
    bool MarkUnreadable(std::uint64_t key, std::string reason);

    // The settings' "OK": every row takes a new name from NextFileNumber on, in list order,
    // skipping names already taken. Throws NoFreeFileNumberError, and changes nothing, when the
    // names run out.
    void Renumber(EncodingSettings& settings, const PathTaken& taken);
    // The number that follows the rows when they are numbered from base on.
    std::int32_t NumberAfterRows(std::int32_t base) const;

    // The start of a run: a row Done whose video is still there stays Done and is not made
    // again; every other row waits, its reason and its unreadable mark cleared (what the run
    // finds out replaces them). Returns the rows the run converts, in
    // list order. A row whose end is not known yet is not part of the run.
    std::vector<ConversionJob> PrepareRun(const PathTaken& exists);

private:
    ListRow* FindRow(std::uint64_t key);

    std::vector<ListRow> m_rows;
    std::uint64_t m_lastKey = 0;
};

// What the disk says of a saved row at the program's start.
struct RestoreFacts {
    std::optional<std::string> SourceProblem; // why its source cannot be converted now
    // Its video and thumbnail are there, and each was last written since the row started
    // (only these were made by the row itself: a name is never written over).
    bool VideoMadeByRow = false;
    bool ThumbnailMadeByRow = false;
};

// A saved row as the list takes it back, and what the row's interrupted run left.
struct RestoredRow {
    ListRow Row;
    std::vector<std::string> PartialOutputs; // files to remove
};

// A row that was running when the program ended: when it made both its video and its
// thumbnail (the thumbnail comes last, and each is put in place only once whole), it is Done;
// otherwise it waits again with the reason "interrupted", and what it made goes. A row whose
// source is gone is marked with the reason. Nothing else changes: a Done row stays Done.
RestoredRow RestoreRow(ListRow saved, const RestoreFacts& facts);

} // namespace pocketreel
