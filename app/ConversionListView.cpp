#include "app/ConversionListView.h"

#include "app/VideoFileTypes.h"
#include "widgets/PlainText.h"

#include "ReadableText.h"

#include <QApplication>
#include <QColor>
#include <QDropEvent>
#include <QHeaderView>
#include <QIcon>
#include <QMouseEvent>
#include <QStyle>

#include <array>

namespace {

constexpr int kStatusRole = Qt::UserRole;
constexpr int kSourceRole = Qt::UserRole + 1;
constexpr int kKeyRole = Qt::UserRole + 2;

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Text(const QTreeWidgetItem* item, int column) {
    return item->text(column).toStdString();
}

} // namespace

const std::string ConversionListView::kLengthBeingRead = "--:--:--";

ConversionListView::ConversionListView(QWidget* parent) : QTreeWidget(parent) {
    setFrameShape(QFrame::NoFrame);
    setHeaderLabels({QStringLiteral("Source"), QStringLiteral("Begin Time"),
                     QStringLiteral("End Time"), QStringLiteral("Output")});
    constexpr std::array kColumnWidths{300, 80, 80, 250};
    for (int column = 0; column < static_cast<int>(kColumnWidths.size()); ++column)
        setColumnWidth(column, kColumnWidths[column]);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selected row stays marked while another control has the focus.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);
    viewport()->setAcceptDrops(true);
}

int ConversionListView::rowCount() const {
    return topLevelItemCount();
}

pocketreel::ConversionJob ConversionListView::job(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return {item->data(SourceColumn, kSourceRole).toByteArray().toStdString(),
            Text(item, BeginTimeColumn), Text(item, EndTimeColumn), Text(item, OutputColumn),
            status(row)};
}

std::vector<pocketreel::ConversionJob> ConversionListView::jobs() const {
    std::vector<pocketreel::ConversionJob> all;
    all.reserve(static_cast<std::size_t>(rowCount()));
    for (int row = 0; row < rowCount(); ++row)
        all.push_back(job(row));
    return all;
}

void ConversionListView::appendJob(const pocketreel::ConversionJob& job) {
    insertJob(rowCount(), job);
}

void ConversionListView::appendJobs(const std::vector<pocketreel::ConversionJob>& jobs,
                                    std::uint64_t firstKey) {
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(jobs.size()));
    for (const pocketreel::ConversionJob& job : jobs) {
        auto* item = new QTreeWidgetItem;
        fill(item, job);
        item->setData(SourceColumn, kKeyRole, QVariant::fromValue<quint64>(firstKey++));
        items << item;
    }
    addTopLevelItems(items);
}

void ConversionListView::insertJob(int index, const pocketreel::ConversionJob& job) {
    auto* item = new QTreeWidgetItem;
    fill(item, job);
    insertTopLevelItem(index, item);
}

void ConversionListView::removeRow(int row) {
    delete takeTopLevelItem(row);
}

void ConversionListView::moveRow(int from, int to) {
    const bool selected = topLevelItem(from)->isSelected();
    QTreeWidgetItem* item = takeTopLevelItem(from);
    insertTopLevelItem(to, item);
    if (selected)
        selectRow(to);
}

void ConversionListView::setRowKey(int row, std::uint64_t key) {
    topLevelItem(row)->setData(SourceColumn, kKeyRole, QVariant::fromValue<quint64>(key));
}

std::uint64_t ConversionListView::rowKey(int row) const {
    return topLevelItem(row)->data(SourceColumn, kKeyRole).value<quint64>();
}

int ConversionListView::rowWithKey(std::uint64_t key) const {
    if (key == 0)
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (rowKey(row) == key)
            return row;
    }
    return -1;
}

void ConversionListView::fill(QTreeWidgetItem* item, const pocketreel::ConversionJob& job) {
    item->setData(SourceColumn, kSourceRole, QByteArray::fromStdString(job.Source));
    item->setText(SourceColumn, Text(pocketreel::ReadableText(job.Source)));
    item->setText(BeginTimeColumn, Text(job.BeginTime));
    item->setText(OutputColumn, Text(job.Output));
    showStatus(item, job.Status, {});
    showEndTime(item, job.EndTime);
}

// A failed row: the warning icon, red text and its reason in the tooltip. A cancelled row
// ("Abort"): grey text and "Cancelled" in the tooltip, so it does not look converted. Any
// other status clears the mark.
void ConversionListView::showStatus(QTreeWidgetItem* item, const std::string& status,
                                    const std::string& reason) {
    item->setData(SourceColumn, kStatusRole, Text(status));
    if (status == "Abort")
        showCancelled(item);
    else
        showFailure(item, status == "Failed", reason.empty() ? status : reason);
}

void ConversionListView::showCancelled(QTreeWidgetItem* item) {
    item->setIcon(SourceColumn, QIcon());
    item->setToolTip(SourceColumn, QStringLiteral("Cancelled"));
    for (int column = SourceColumn; column <= OutputColumn; ++column)
        item->setData(column, Qt::ForegroundRole, QColor(Qt::gray));
}

void ConversionListView::showFailure(QTreeWidgetItem* item, bool failed,
                                     const std::string& reason) {
    item->setIcon(SourceColumn,
                  failed ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)
                         : QIcon());
    item->setToolTip(SourceColumn,
                     failed ? PlainTextTip(Text(pocketreel::ReadableText(reason))) : QString());
    for (int column = SourceColumn; column <= OutputColumn; ++column)
        item->setData(column, Qt::ForegroundRole, failed ? QVariant(QColor(Qt::red)) : QVariant());
    if (!failed)
        showEndTime(item, Text(item, EndTimeColumn));
}

// A length still being read is greyed, so it reads as "not known yet" beside the others; a
// row marked failed or cancelled keeps its row's colour.
void ConversionListView::showEndTime(QTreeWidgetItem* item, const std::string& endTime) {
    item->setText(EndTimeColumn, Text(endTime));
    const bool marked = !item->icon(SourceColumn).isNull() ||
                        item->data(SourceColumn, kStatusRole).toString() == QStringLiteral("Abort");
    if (endTime == kLengthBeingRead)
        item->setData(EndTimeColumn, Qt::ForegroundRole, QColor(Qt::gray));
    else if (!marked)
        item->setData(EndTimeColumn, Qt::ForegroundRole, QVariant());
}

void ConversionListView::markUnreadable(int row, const std::string& reason) {
    showFailure(topLevelItem(row), true, reason);
}

void ConversionListView::setSpan(int row, const std::string& beginTime,
                                 const std::string& endTime) {
    QTreeWidgetItem* item = topLevelItem(row);
    item->setText(BeginTimeColumn, Text(beginTime));
    showEndTime(item, endTime);
}

void ConversionListView::setOutput(int row, const std::string& path) {
    topLevelItem(row)->setText(OutputColumn, Text(path));
}

void ConversionListView::setStatus(int row, const std::string& status, const std::string& reason) {
    showStatus(topLevelItem(row), status, reason);
}

std::string ConversionListView::status(int row) const {
    return topLevelItem(row)->data(SourceColumn, kStatusRole).toString().toStdString();
}

int ConversionListView::selectedRow() const {
    const QTreeWidgetItem* current = currentItem();
    if (!current || !current->isSelected())
        return -1;
    return indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(current));
}

void ConversionListView::selectRow(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    setCurrentItem(item);
    if (item)
        item->setSelected(true);
}

void ConversionListView::clearRowSelection() {
    clearSelection();
    setCurrentItem(nullptr);
}

void ConversionListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(event->globalPosition().toPoint());
    QTreeWidget::mousePressEvent(event);
}

void ConversionListView::offerDrop(QDragMoveEvent* event) {
    if (DroppedVideoPaths(event->mimeData()).empty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ConversionListView::dragEnterEvent(QDragEnterEvent* event) {
    offerDrop(event);
}

void ConversionListView::dragMoveEvent(QDragMoveEvent* event) {
    offerDrop(event);
}

void ConversionListView::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = DroppedVideoPaths(event->mimeData());
    if (paths.empty()) {
        event->ignore();
        return;
    }
    // Always a copy: a drop taken as a move would let the file manager delete the sources.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QMetaObject::invokeMethod(
        this, [this, paths] { emit filesDropped(paths); }, Qt::QueuedConnection);
}
