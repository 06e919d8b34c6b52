#include "app/ConversionListView.h"

#include "app/VideoFileTypes.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>

#include <array>

ConversionListView::ConversionListView(QWidget* parent) : QTreeView(parent) {
    setFrameShape(QFrame::NoFrame);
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

void ConversionListView::setModel(QAbstractItemModel* model) {
    QTreeView::setModel(model);
    constexpr std::array kColumnWidths{300, 80, 80, 250};
    for (int column = 0; column < static_cast<int>(kColumnWidths.size()); ++column)
        setColumnWidth(column, kColumnWidths[column]);
    header()->setStretchLastSection(false);
    header()->setSectionsMovable(false);
}

int ConversionListView::selectedRow() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !selectionModel()->isSelected(current))
        return -1;
    return current.row();
}

void ConversionListView::selectRow(int row) {
    const QModelIndex index = model()->index(row, 0);
    if (!index.isValid())
        return;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                 QItemSelectionModel::Rows);
}

void ConversionListView::clearRowSelection() {
    selectionModel()->clear();
}

void ConversionListView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        emit rightButtonPressed(event->globalPosition().toPoint());
    QTreeView::mousePressEvent(event);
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
