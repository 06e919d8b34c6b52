#include "VideoListView.h"

#include "ListingText.h"

#include <QHeaderView>

namespace pocketreel {

namespace {

enum Column { kName = 0, kSize = 1, kModified = 2 };
constexpr int kRawValue = Qt::UserRole; // name bytes, size and time behind each text

std::string RawName(const QTreeWidgetItem& item) {
    return item.data(kName, kRawValue).toByteArray().toStdString();
}

QTreeWidgetItem* NewRow() {
    auto* item = new QTreeWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(kName, Qt::Unchecked);
    item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

void ShowVideo(QTreeWidgetItem& item, const FolderEntry& video, bool checked) {
    const QByteArray rawName = QByteArray::fromStdString(video.Name);
    if (item.data(kName, kRawValue).toByteArray() != rawName) {
        item.setData(kName, kRawValue, rawName);
        item.setText(kName, QString::fromStdString(video.Name));
    }
    const QVariant size = static_cast<qlonglong>(video.Size);
    if (item.data(kSize, kRawValue) != size) {
        item.setData(kSize, kRawValue, size);
        item.setText(kSize, SizeText(video.Size));
    }
    const QVariant modified = static_cast<qlonglong>(video.ModifiedSeconds);
    if (item.data(kModified, kRawValue) != modified) {
        item.setData(kModified, kRawValue, modified);
        item.setText(kModified, ModifiedText(video.ModifiedSeconds));
    }
    const Qt::CheckState state = checked ? Qt::Checked : Qt::Unchecked;
    if (item.checkState(kName) != state)
        item.setCheckState(kName, state);
}

int SelectedRow(const QTreeWidget& view) {
    const QList<QTreeWidgetItem*> selected = view.selectedItems();
    return selected.isEmpty() ? -1 : view.indexOfTopLevelItem(selected.front());
}

} // namespace

void SetUpVideoListView(QTreeWidget& view) {
    view.setColumnCount(3);
    view.setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Modified")});
    view.headerItem()->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
    view.setColumnWidth(kName, 150);
    view.setColumnWidth(kSize, 80);
    view.setColumnWidth(kModified, 120);
    view.header()->setStretchLastSection(false);
    view.setRootIsDecorated(false);
    view.setItemsExpandable(false);
    view.setUniformRowHeights(true);
    view.setIconSize(QSize(32, 24)); // the videos' thumbnails, 4:3 as a .THM
    view.setSortingEnabled(false);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
}

void FillVideoListView(QTreeWidget& view, const std::vector<FolderEntry>& videos) {
    const std::vector<std::string> checked = CheckedFileNames(view);
    const int selected = SelectedRow(view);
    std::vector<std::string> names;
    names.reserve(videos.size());
    for (const FolderEntry& video : videos)
        names.push_back(video.Name);
    const std::vector<bool> marks = CarriedCheckMarks(checked, names);

    view.setUpdatesEnabled(false);
    const int rows = static_cast<int>(videos.size());
    while (view.topLevelItemCount() > rows)
        delete view.takeTopLevelItem(view.topLevelItemCount() - 1);
    QList<QTreeWidgetItem*> added;
    for (int row = 0; row < rows; ++row) {
        QTreeWidgetItem* item = row < view.topLevelItemCount() ? view.topLevelItem(row) : NewRow();
        ShowVideo(*item, videos[static_cast<std::size_t>(row)],
                  marks[static_cast<std::size_t>(row)]);
        if (row >= view.topLevelItemCount())
            added.push_back(item);
    }
    view.addTopLevelItems(added);

    const int keep = SelectionAfterRefill(selected, rows);
    for (QTreeWidgetItem* item : view.selectedItems())
        if (view.indexOfTopLevelItem(item) != keep)
            item->setSelected(false);
    if (keep >= 0)
        view.topLevelItem(keep)->setSelected(true);
    view.setUpdatesEnabled(true);
}

std::vector<std::string> CheckedFileNames(const QTreeWidget& view) {
    std::vector<std::string> names;
    for (int row = 0; row < view.topLevelItemCount(); ++row) {
        const QTreeWidgetItem& item = *view.topLevelItem(row);
        if (item.checkState(kName) == Qt::Checked)
            names.push_back(RawName(item));
    }
    return names;
}

void ShowVideoDetails(QTreeWidget& view, const VideoDetailsLookup& lookup) {
    for (int row = 0; row < view.topLevelItemCount(); ++row) {
        QTreeWidgetItem& item = *view.topLevelItem(row);
        const std::optional<VideoRowDetails> details =
            lookup(RawName(item), item.data(kSize, kRawValue).toLongLong(),
                   item.data(kModified, kRawValue).toLongLong());
        const QIcon thumbnail = details ? details->thumbnail : QIcon();
        const QString tip = details ? details->tip : QString();
        if (item.icon(kName).cacheKey() != thumbnail.cacheKey())
            item.setIcon(kName, thumbnail);
        for (const int column : {kName, kSize, kModified}) {
            if (item.toolTip(column) != tip)
                item.setToolTip(column, tip);
        }
    }
}

} // namespace pocketreel
