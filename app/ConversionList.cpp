#include "app/ConversionList.h"

#include <QApplication>
#include <QColor>
#include <QIcon>
#include <QStyle>
#include <QTreeWidget>

namespace ConversionList {

namespace {

constexpr int kStatusRole = Qt::UserRole;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Text(const QTreeWidgetItem* item, int column) {
    return item->text(column).toStdString();
}

// Status has no column of its own; a row that failed is marked so the user still sees which
// one it was after the final note is closed: the warning icon before its source and its text
// in red. Any other status clears the mark.
void ShowStatus(QTreeWidgetItem* item, const std::string& status) {
    item->setData(SourceColumn, kStatusRole, Text(status));
    const bool failed = status == "Failed";
    item->setIcon(SourceColumn,
                  failed ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)
                         : QIcon());
    item->setToolTip(SourceColumn, failed ? Text(status) : QString());
    for (int column = SourceColumn; column <= OutputColumn; ++column)
        item->setData(column, Qt::ForegroundRole, failed ? QVariant(QColor(Qt::red)) : QVariant());
}

void Fill(QTreeWidgetItem* item, const pocketreel::ConversionJob& job) {
    item->setText(SourceColumn, Text(job.Source));
    item->setText(BeginTimeColumn, Text(job.BeginTime));
    item->setText(EndTimeColumn, Text(job.EndTime));
    item->setText(OutputColumn, Text(job.Output));
    ShowStatus(item, job.Status);
}

QTreeWidgetItem* Item(const QTreeWidget* list, int row) {
    return list->topLevelItem(row);
}

} // namespace

int RowCount(const QTreeWidget* list) {
    return list->topLevelItemCount();
}

pocketreel::ConversionJob ReadRow(const QTreeWidget* list, int row) {
    const QTreeWidgetItem* item = Item(list, row);
    return {Text(item, SourceColumn), Text(item, BeginTimeColumn), Text(item, EndTimeColumn),
            Text(item, OutputColumn), Status(list, row)};
}

void AppendRow(QTreeWidget* list, const pocketreel::ConversionJob& job) {
    InsertRow(list, RowCount(list), job);
}

QTreeWidgetItem* InsertRow(QTreeWidget* list, int index, const pocketreel::ConversionJob& job) {
    auto* item = new QTreeWidgetItem;
    Fill(item, job);
    list->insertTopLevelItem(index, item);
    return item;
}

void RemoveRow(QTreeWidget* list, int row) {
    delete list->takeTopLevelItem(row);
}

void SetBeginTime(QTreeWidget* list, int row, const std::string& text) {
    Item(list, row)->setText(BeginTimeColumn, Text(text));
}

void SetEndTime(QTreeWidget* list, int row, const std::string& text) {
    Item(list, row)->setText(EndTimeColumn, Text(text));
}

void SetOutput(QTreeWidget* list, int row, const std::string& path) {
    Item(list, row)->setText(OutputColumn, Text(path));
}

void SetStatus(QTreeWidget* list, int row, const std::string& status) {
    ShowStatus(Item(list, row), status);
}

std::string Status(const QTreeWidget* list, int row) {
    return Item(list, row)->data(SourceColumn, kStatusRole).toString().toStdString();
}

int SelectedRow(const QTreeWidget* list) {
    const QTreeWidgetItem* current = list->currentItem();
    if (!current || !current->isSelected())
        return -1;
    return list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(current));
}

void SelectRow(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = Item(list, row);
    list->setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

void ClearSelection(QTreeWidget* list) {
    list->clearSelection();
    list->setCurrentItem(nullptr);
}

} // namespace ConversionList
