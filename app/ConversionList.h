#pragma once

#include "ConversionJob.h"

class QTreeWidget;
class QTreeWidgetItem;

// The rows of the main window's ListView1, each one ConversionJob: Source in the caption,
// Begin Time, End Time and Output in the next columns, Status (no column) in the caption's
// data. Every reader and writer of rows goes through these, so the layout lives in one place.
namespace ConversionList {

enum Column { SourceColumn = 0, BeginTimeColumn = 1, EndTimeColumn = 2, OutputColumn = 3 };

int RowCount(const QTreeWidget* list);
pocketreel::ConversionJob ReadRow(const QTreeWidget* list, int row);

// Appends a row carrying all five values.
void AppendRow(QTreeWidget* list, const pocketreel::ConversionJob& job);
// Inserts a row at index (0..RowCount) carrying all five values; returns its item.
QTreeWidgetItem* InsertRow(QTreeWidget* list, int index, const pocketreel::ConversionJob& job);
void RemoveRow(QTreeWidget* list, int row);

void SetBeginTime(QTreeWidget* list, int row, const std::string& text);
void SetEndTime(QTreeWidget* list, int row, const std::string& text);
void SetOutput(QTreeWidget* list, int row, const std::string& path);
void SetStatus(QTreeWidget* list, int row, const std::string& status);
std::string Status(const QTreeWidget* list, int row);

// The selected row (the list's item index), -1 when none.
int SelectedRow(const QTreeWidget* list);
void SelectRow(QTreeWidget* list, int row);
// Leaves no row selected and no current row, so the keyboard starts afresh.
void ClearSelection(QTreeWidget* list);

} // namespace ConversionList
