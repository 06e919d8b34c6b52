// The conversion list and its commands: "Add" (its dialog and the drop; the add itself is in
// MainWindowAdd.cpp), "Remove", "Up", "Down" and the list's right-button menu.

#include "app/MainWindow.h"

#include "app/ConversionListModel.h"
#include "app/ConversionListView.h"
#include "app/VideoFileTypes.h"
#include "widgets/CompletionLists.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/PlacedControls.h"

#include "platform/qt/FilterGraph.h"

#include "platform/Folders.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QSize kSmallPicture(16, 16);

} // namespace

void MainWindow::createListControls() {
    auto* panel = PlaceNew<QFrame>(this, "listPanel", {12, 13, 693, 217});
    panel->setFrameShape(QFrame::StyledPanel);
    auto* fill = new QVBoxLayout(panel);
    fill->setContentsMargins(0, 0, 0, 0);

    m_conversionList = new ConversionListView(panel);
    m_conversionList->setObjectName(QStringLiteral("conversionList"));
    m_conversionList->setModel(m_listModel);
    fill->addWidget(m_conversionList);

    // The skinned scroll bar serves as the list's own: it sits at the list's right edge and
    // appears only when the rows do not fit.
    auto* scrollBar = new QScrollBar(Qt::Vertical);
    scrollBar->setObjectName(QStringLiteral("listScrollBar"));
    m_conversionList->setVerticalScrollBar(scrollBar);
    m_conversionList->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    const QString pictures = QStringLiteral(":/app/");
    m_addButton =
        PlacePictureButton(this, "addButton", QStringLiteral("Add"),
                           pictures + QStringLiteral("add.png"), kSmallPicture, {720, 16, 49, 41});
    m_removeButton = PlacePictureButton(this, "removeButton", QStringLiteral("Remove"),
                                        pictures + QStringLiteral("remove.png"), kSmallPicture,
                                        {720, 72, 49, 41});
    m_upButton =
        PlacePictureButton(this, "upButton", QStringLiteral("Up"),
                           pictures + QStringLiteral("up.png"), kSmallPicture, {720, 128, 49, 41});
    m_downButton = PlacePictureButton(this, "downButton", QStringLiteral("Down"),
                                      pictures + QStringLiteral("down.png"), kSmallPicture,
                                      {720, 184, 49, 41});

    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("listMenu"));
    m_removeAction = m_listMenu->addAction(QStringLiteral("Remove"));
    m_removeAction->setObjectName(QStringLiteral("removeAction"));
    m_addAction = m_listMenu->addAction(QStringLiteral("Add"));
    m_addAction->setObjectName(QStringLiteral("addAction"));
}

// Made at the first "Add": building a file dialog costs more than the whole main window, and
// the window should be there at once.
QFileDialog& MainWindow::addDialog() {
    if (m_addDialog == nullptr) {
        // The desktop's own dialog where the desktop offers one, Qt's own otherwise.
        m_addDialog = new QFileDialog(this);
        m_addDialog->setObjectName(QStringLiteral("addDialog"));
        HideCompletionListsWhenDone(*m_addDialog);
        m_addDialog->setFileMode(QFileDialog::ExistingFiles);
        m_addDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_addDialog->setNameFilters(VideoNameFilters());
        m_addDialog->selectNameFilter(VideoNameFilters().constFirst());
        if (!m_dialogFolders.LastAdd.isEmpty() &&
            pocketreel::FolderExists(m_dialogFolders.LastAdd.toStdString()))
            m_addDialog->setDirectory(m_dialogFolders.LastAdd);
    }
    return *m_addDialog;
}

void MainWindow::connectListCommands() {
    connect(m_addButton, &QToolButton::clicked, this,
            ShowingErrors(this, &MainWindow::onAddClicked));
    connect(m_removeButton, &QToolButton::clicked, this,
            ShowingErrors(this, &MainWindow::onRemoveClicked));
    connect(m_upButton, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { moveSelectedRow(-1); }); });
    connect(m_downButton, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { moveSelectedRow(+1); }); });
    connect(m_removeAction, &QAction::triggered, this,
            ShowingErrors(this, &MainWindow::onRemoveClicked));
    connect(m_addAction, &QAction::triggered, this, ShowingErrors(this, &MainWindow::onAddClicked));
    connect(m_conversionList, &ConversionListView::rightButtonPressed, m_listMenu,
            [this](const QPoint& at) { m_listMenu->popup(at); });
    connect(m_conversionList, &ConversionListView::filesDropped, this,
            [this](const std::vector<std::string>& paths) {
                RunShowingErrors([&] { addFiles(paths); });
            });
}

void MainWindow::onAddClicked() {
    QFileDialog& dialog = addDialog();
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (!files.isEmpty())
        m_dialogFolders.LastAdd = QFileInfo(files.constFirst()).absolutePath();
    addFiles(files);
}

void MainWindow::onRemoveClicked() {
    const int row = m_conversionList->selectedRow();
    if (row < 0)
        return;
    m_listModel->removeAt(row);
    m_conversionList->clearRowSelection();
    m_previewGraph->SetActive(false);
    m_placeholder->show();
}

// The row keeps everything it carries, its status and marks too, and its Output name: numbers
// follow the order in which rows were added, not their place.
void MainWindow::moveSelectedRow(int step) {
    const int row = m_conversionList->selectedRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= m_listModel->rowCount())
        return;
    m_listModel->moveAt(row, target);
    m_conversionList->selectRow(target);
}
