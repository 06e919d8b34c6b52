#include "core/ConversionList.h"

#include "core/RowCommand.h"

#include <algorithm>
#include <utility>

namespace pocketreel {

std::optional<std::size_t> ConversionList::IndexOf(std::uint64_t key) const {
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        if (m_rows[index].Key == key)
            return index;
    }
    return std::nullopt;
}

const ListRow* ConversionList::Find(std::uint64_t key) const {
    const std::optional<std::size_t> index = IndexOf(key);
    return index ? &m_rows[*index] : nullptr;
}

ListRow* ConversionList::FindRow(std::uint64_t key) {
    const std::optional<std::size_t> index = IndexOf(key);
    return index ? &m_rows[*index] : nullptr;
}

std::vector<std::uint64_t> ConversionList::Append(const std::vector<std::string>& sources,
                                                  EncodingSettings& settings,
                                                  const PathTaken& taken) {
    // Every name is taken on a copy first, so running out of names leaves list and settings
    // as they were.
    EncodingSettings numbering = settings;
    std::vector<ListRow> added;
    added.reserve(sources.size());
    for (const std::string& source : sources) {
        ListRow row;
        row.Source = source;
        row.Output = TakeNextOutputPath(numbering, taken);
        added.push_back(std::move(row));
    }
    settings.NextFileNumber = numbering.NextFileNumber;
    std::vector<std::uint64_t> keys;
    keys.reserve(added.size());
    for (ListRow& row : added) {
        row.Key = ++m_lastKey;
        keys.push_back(row.Key);
        m_rows.push_back(std::move(row));
    }
    return keys;
}

void ConversionList::Adopt(std::vector<ListRow> rows) {
    for (ListRow& row : rows) {
        row.Key = ++m_lastKey;
        m_rows.push_back(std::move(row));
    }
}

void ConversionList::Remove(std::size_t index) {
    if (index < m_rows.size())
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(index));
}

bool ConversionList::Move(std::size_t from, std::size_t to) {
    if (from >= m_rows.size() || to >= m_rows.size())
        return false;
    ListRow moving = std::move(m_rows[from]);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(from));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    return true;
}

bool ConversionList::SetSpan(std::uint64_t key, std::int64_t beginSeconds,
                             std::optional<std::int64_t> endSeconds) {
    ListRow* row = FindRow(key);
    if (row == nullptr)
        return false;
    row->BeginSeconds = beginSeconds;
    row->EndSeconds = endSeconds;
    return true;
}

bool ConversionList::SetStatus(std::uint64_t key, RowStatus status, std::string reason) {
    ListRow* row = FindRow(key);
    if (row == nullptr)
        return false;
    row->Status = status;
    row->Reason = std::move(reason);
    return true;
}

bool ConversionList::SetRunning(std::uint64_t key, std::int64_t now) {
    ListRow* row = FindRow(key);
    if (row == nullptr)
        return false;
    row->Status = RowStatus::Running;
    row->Reason.clear();
    row->StartedAt = now;
    return true;
}

bool ConversionList::MarkUnreadable(std::uint64_t key, std::string reason) {
    ListRow* row = FindRow(key);
    if (row == nullptr)
        return false;
    row->Unreadable = std::move(reason);
    return true;
}

void ConversionList::Renumber(EncodingSettings& settings, const PathTaken& taken) {
    EncodingSettings numbering = settings;
    std::vector<std::string> outputs;
    outputs.reserve(m_rows.size());
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        outputs.push_back(TakeNextOutputPath(numbering, taken));
    settings.NextFileNumber = numbering.NextFileNumber;
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        m_rows[index].Output = std::move(outputs[index]);
}

std::int32_t ConversionList::NumberAfterRows(std::int32_t base) const {
    std::int32_t next = base;
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        next = FollowingFileNumber(next);
    return next;
}

std::vector<ConversionJob> ConversionList::PrepareRun(const PathTaken& exists) {
    std::vector<ConversionJob> jobs;
    for (ListRow& row : m_rows) {
        if (row.Status == RowStatus::Done && exists(row.Output))
            continue;
        row.Status = RowStatus::Waiting;
        row.Reason.clear();
        row.Unreadable.clear();
        if (row.EndSeconds)
            jobs.push_back({row.Source, row.BeginSeconds, *row.EndSeconds, row.Output, row.Key});
    }
    return jobs;
}

RestoredRow RestoreRow(ListRow saved, const RestoreFacts& facts) {
    RestoredRow restored;
    if (saved.Status == RowStatus::Running) {
        if (facts.VideoMadeByRow && facts.ThumbnailMadeByRow) {
            saved.Status = RowStatus::Done;
            saved.Reason.clear();
        } else {
            saved.Status = RowStatus::Waiting;
            saved.Reason = kInterruptedReason;
            if (facts.VideoMadeByRow)
                restored.PartialOutputs.push_back(saved.Output);
            if (facts.ThumbnailMadeByRow)
                restored.PartialOutputs.push_back(ThumbnailPath(saved.Output));
        }
    }
    if (facts.SourceProblem)
        saved.Unreadable = *facts.SourceProblem;
    restored.Row = std::move(saved);
    return restored;
}

} // namespace pocketreel
