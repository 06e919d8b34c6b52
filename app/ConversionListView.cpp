#include "app/ConversionListView.h"

#include "app/VideoFileTypes.h"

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

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Text(const QTreeWidgetItem* item, int column) {
    return item->text(column).toStdString();
}

} // namespace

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
    return {Text(item, SourceColumn), Text(item, BeginTimeColumn), Text(item, EndTimeColumn),
            Text(item, OutputColumn), status(row)};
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

void ConversionListView::insertJob(int index, const pocketreel::ConversionJob& job) {
    auto* item = new QTreeWidgetItem;
    fill(item, job);
    insertTopLevelItem(index, item);
}

void ConversionListView::removeRow(int row) {
    delete takeTopLevelItem(row);
}

void ConversionListView::fill(QTreeWidgetItem* item, const pocketreel::ConversionJob& job) {
    item->setText(SourceColumn, Text(job.Source));
    item->setText(BeginTimeColumn, Text(job.BeginTime));
    item->setText(EndTimeColumn, Text(job.EndTime));
    item->setText(OutputColumn, Text(job.Output));
    showStatus(item, job.Status, {});
}

// A failed row: the warning icon, red text and its reason in the tooltip. A cancelled row
// ("Abort"): grey text and "Cancelled" in the tooltip, so it does not look converted. Any
// other status clears the mark.
void ConversionListView::showStatus(QTreeWidgetItem* item, const std::string& status,
                                    const std::string& reason) {
    item->setData(SourceColumn, kStatusRole, Text(status));
    const bool failed = status == "Failed";
    const bool cancelled = status == "Abort";
    item->setIcon(SourceColumn,
                  failed ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)
                         : QIcon());
    QString tip;
    if (failed)
        tip = Text(reason.empty() ? status : reason);
    else if (cancelled)
        tip = QStringLiteral("Cancelled");
    item->setToolTip(SourceColumn, tip);
    QVariant colour;
    if (failed)
        colour = QColor(Qt::red);
    else if (cancelled)
        colour = QColor(Qt::gray);
    for (int column = SourceColumn; column <= OutputColumn; ++column)
        item->setData(column, Qt::ForegroundRole, colour);
}

void ConversionListView::setSpan(int row, const std::string& beginTime,
                                 const std::string& endTime) {
    QTreeWidgetItem* item = topLevelItem(row);
    item->setText(BeginTimeColumn, Text(beginTime));
    item->setText(EndTimeColumn, Text(endTime));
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
    if (DroppedVideoFiles(event->mimeData()).isEmpty()) {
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
    const QStringList files = DroppedVideoFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    // Always a copy: a drop taken as a move would let the file manager delete the sources.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QMetaObject::invokeMethod(
        this, [this, files] { emit filesDropped(files); }, Qt::QueuedConnection);
}
