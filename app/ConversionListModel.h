#pragma once

#include "core/ConversionList.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <vector>

// The conversion list as the main window's list view shows it: one row per ListRow, with the
// columns "Source", "Begin Time", "End Time" and "Output". Every change to the list goes
// through it, so the view follows each one and listChanged() tells whoever keeps the list.
// What the rows hold stays typed (paths as bytes, spans in seconds, statuses as values);
// the words and times a person reads are made here, and only for the screen.
class ConversionListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { SourceColumn, BeginTimeColumn, EndTimeColumn, OutputColumn, ColumnCount };

    explicit ConversionListModel(QObject* parent = nullptr);

    const pocketreel::ConversionList& list() const { return m_list; }
    const pocketreel::ListRow& row(int index) const;
    // The row with that key, -1 when there is none (any more).
    int rowWithKey(std::uint64_t key) const;

    // The rules are ConversionList's; see there.
    std::vector<std::uint64_t> append(const std::vector<std::string>& sources,
                                      pocketreel::EncodingSettings& settings,
                                      const pocketreel::PathTaken& taken);
    void adopt(std::vector<pocketreel::ListRow> rows);
    void removeAt(int index);
    void moveAt(int from, int to);
    void setSpan(std::uint64_t key, std::int64_t beginSeconds,
                 std::optional<std::int64_t> endSeconds);
    void setStatus(std::uint64_t key, pocketreel::RowStatus status, const std::string& reason = {});
    void setRunning(std::uint64_t key, std::int64_t now);
    void markUnreadable(std::uint64_t key, const std::string& reason);
    void renumber(pocketreel::EncodingSettings& settings, const pocketreel::PathTaken& taken);
    std::vector<pocketreel::ConversionJob> prepareRun(const pocketreel::PathTaken& exists);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // Rows were added, removed, moved or changed.
    void listChanged();

private:
    void rowChanged(std::uint64_t key);
    void allRowsChanged();

    pocketreel::ConversionList m_list;
};
