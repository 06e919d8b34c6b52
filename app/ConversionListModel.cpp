#include "app/ConversionListModel.h"

#include "widgets/PlainText.h"

#include "core/ReadableText.h"
#include "core/TimeText.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QStyle>

#include <array>
#include <utility>

using pocketreel::ListRow;
using pocketreel::RowStatus;

namespace {

// The End Time of a row whose length is still being read.
const QString kLengthBeingRead = QStringLiteral("--:--:--");

QString Readable(const std::string& bytes) {
    return QString::fromStdString(pocketreel::ReadableText(bytes));
}

QString TimeText(std::int64_t seconds) {
    return QString::fromStdString(pocketreel::FrameToTime(seconds));
}

// How a row is marked on the screen: a failed row or one whose file cannot be opened shows
// the warning icon, red text and why in its tooltip, so the user still sees which one it was
// after the final note; a cancelled or interrupted row is grey, so it does not look converted.
enum class Mark { None, Failure, NotConverted };

Mark MarkOf(const ListRow& row) {
    if (row.Status == RowStatus::Failed)
        return Mark::Failure;
    if (row.Status == RowStatus::Cancelled || row.Reason == pocketreel::kInterruptedReason)
        return Mark::NotConverted;
    if (!row.Unreadable.empty())
        return Mark::Failure;
    return Mark::None;
}

QString TipOf(const ListRow& row) {
    switch (MarkOf(row)) {
    case Mark::Failure: {
        const std::string& why = row.Status == RowStatus::Failed ? row.Reason : row.Unreadable;
        return PlainTextTip(why.empty() ? QStringLiteral("Failed") : Readable(why));
    }
    case Mark::NotConverted:
        return row.Status == RowStatus::Cancelled
                   ? QStringLiteral("Cancelled")
                   : QStringLiteral("Interrupted: PocketReel ended while converting it");
    case Mark::None:
        break;
    }
    return {};
}

QVariant ColourOf(const ListRow& row, int column) {
    switch (MarkOf(row)) {
    case Mark::Failure:
        return QColor(Qt::red);
    case Mark::NotConverted:
        return QColor(Qt::gray);
    case Mark::None:
        break;
    }
    // A length still being read reads as "not known yet" beside the others.
    if (column == ConversionListModel::EndTimeColumn && !row.EndSeconds)
        return QColor(Qt::gray);
    return {};
}

} // namespace

ConversionListModel::ConversionListModel(QObject* parent) : QAbstractTableModel(parent) {}

const ListRow& ConversionListModel::row(int index) const {
    return m_list[static_cast<std::size_t>(index)];
}

int ConversionListModel::rowWithKey(std::uint64_t key) const {
    const std::optional<std::size_t> index = m_list.IndexOf(key);
    return index ? static_cast<int>(*index) : -1;
}

std::vector<std::uint64_t> ConversionListModel::append(const std::vector<std::string>& sources,
                                                       pocketreel::EncodingSettings& settings,
                                                       const pocketreel::PathTaken& taken) {
    if (sources.empty())
        return {};
    // The names are taken first, so a list that runs out of them stays as it was.
    pocketreel::ConversionList added = m_list;
    std::vector<std::uint64_t> keys = added.Append(sources, settings, taken);
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(sources.size()) - 1);
    m_list = std::move(added);
    endInsertRows();
    emit listChanged();
    return keys;
}

void ConversionListModel::adopt(std::vector<ListRow> rows) {
    if (rows.empty())
        return;
    const int first = rowCount();
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    m_list.Adopt(std::move(rows));
    endInsertRows();
    emit listChanged();
}

void ConversionListModel::removeAt(int index) {
    if (index < 0 || index >= rowCount())
        return;
    beginRemoveRows({}, index, index);
    m_list.Remove(static_cast<std::size_t>(index));
    endRemoveRows();
    emit listChanged();
}

void ConversionListModel::moveAt(int from, int to) {
    if (from < 0 || to < 0 || from >= rowCount() || to >= rowCount() || from == to)
        return;
    // Qt counts the place a row goes to before it is taken out.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_list.Move(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    endMoveRows();
    emit listChanged();
}

void ConversionListModel::setSpan(std::uint64_t key, std::int64_t beginSeconds,
                                  std::optional<std::int64_t> endSeconds) {
    if (m_list.SetSpan(key, beginSeconds, endSeconds))
        rowChanged(key);
}

void ConversionListModel::setStatus(std::uint64_t key, RowStatus status,
                                    const std::string& reason) {
    if (m_list.SetStatus(key, status, reason))
        rowChanged(key);
}

void ConversionListModel::setRunning(std::uint64_t key, std::int64_t now) {
    if (m_list.SetRunning(key, now))
        rowChanged(key);
}

void ConversionListModel::markUnreadable(std::uint64_t key, const std::string& reason) {
    if (m_list.MarkUnreadable(key, reason))
        rowChanged(key);
}

void ConversionListModel::renumber(pocketreel::EncodingSettings& settings,
                                   const pocketreel::PathTaken& taken) {
    m_list.Renumber(settings, taken);
    allRowsChanged();
}

std::vector<pocketreel::ConversionJob>
ConversionListModel::prepareRun(const pocketreel::PathTaken& exists) {
    std::vector<pocketreel::ConversionJob> jobs = m_list.PrepareRun(exists);
    allRowsChanged();
    return jobs;
}

void ConversionListModel::rowChanged(std::uint64_t key) {
    const int row = rowWithKey(key);
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    emit listChanged();
}

void ConversionListModel::allRowsChanged() {
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    emit listChanged();
}

int ConversionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_list.Size());
}

int ConversionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ConversionListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ListRow& shown = row(index.row());
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case SourceColumn:
            return Readable(shown.Source);
        case BeginTimeColumn:
            return TimeText(shown.BeginSeconds);
        case EndTimeColumn:
            return shown.EndSeconds ? TimeText(*shown.EndSeconds) : kLengthBeingRead;
        case OutputColumn:
            return Readable(shown.Output);
        default:
            return {};
        }
    case Qt::ForegroundRole:
        return ColourOf(shown, column);
    case Qt::DecorationRole:
        if (column == SourceColumn && MarkOf(shown) == Mark::Failure)
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return {};
    case Qt::ToolTipRole:
        if (column == SourceColumn) {
            const QString tip = TipOf(shown);
            return tip.isEmpty() ? QVariant() : QVariant(tip);
        }
        return {};
    default:
        return {};
    }
}

QVariant ConversionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const std::array<QString, ColumnCount> kCaptions{
        QStringLiteral("Source"), QStringLiteral("Begin Time"), QStringLiteral("End Time"),
        QStringLiteral("Output")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= ColumnCount)
        return {};
    return kCaptions[static_cast<std::size_t>(section)];
}

Qt::ItemFlags ConversionListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
