#include "psp/PspWindow.h"

#include "psp/ConnectPsp.h"
#include "psp/ListingText.h"
#include "psp/VideoDetailsCache.h"
#include "psp/VideoListView.h"
#include "widgets/DropDownBox.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/PlacedControls.h"

#include "FolderSpace.h"
#include "Folders.h"
#include "Paths.h"
#include "PspDrives.h"
#include "ShellTransfer.h"
#include "StaleTemporaries.h"
#include "VideoListing.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

using namespace pocketreel;

namespace {

// A check-box list filling its panel, with the panel's own vertical scroll bar.
QTreeWidget* PlaceVideoList(QWidget* parent, const char* panelName, const QRect& geometry,
                            const char* name, const char* scrollBarName) {
    auto* panel = PlaceNew<QFrame>(parent, panelName, geometry);
    auto* view = new QTreeWidget(panel);
    view->setObjectName(QLatin1String(name));
    auto* scrollBar = new QScrollBar(Qt::Vertical);
    scrollBar->setObjectName(QLatin1String(scrollBarName));
    view->setVerticalScrollBar(scrollBar);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetUpVideoListView(*view);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

// The folder part of a path: everything up to and including the last separator.
std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

PspWindow::PspWindow(EncodingSettings& settings, std::function<void()> browseOutputFolder,
                     QWidget* parent)
    : QDialog(parent), m_settings(settings), m_browseOutputFolder(std::move(browseOutputFolder)),
      m_mountTable(m_drives.MountTable), m_outputVideos(IsListedVideoName),
      m_pspVideos(IsListedVideoName) {
    setObjectName(QStringLiteral("pspWindow"));
    setWindowTitle(QStringLiteral("UsbForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(792, 321);
    createControls();
    m_videoDetails = new VideoDetailsCache(this);
    // Details come one file at a time; the rows take all that came meanwhile at once.
    connect(m_videoDetails, &VideoDetailsCache::detailsRead, this, [this] {
        if (std::exchange(m_videoDetailsDue, true))
            return;
        QTimer::singleShot(0, this, [this] {
            m_videoDetailsDue = false;
            showVideoDetails();
        });
    });
}

void PspWindow::createControls() {
    // The captions are wider in the desktop's fonts than the layout's first sizes allowed:
    // labels and the detect button are widened, and their neighbours give way by a few
    // pixels, so that each caption is seen whole.
    PlaceLabel(this, "outputFolderLabel", QStringLiteral("Video Folder:"), QRect{8, 21, 72, 13});
    m_outputFolderEdit = PlaceNew<QLineEdit>(this, "outputFolderEdit", {84, 19, 197, 18});
    m_outputFolderEdit->setReadOnly(true);
    QPushButton* browse =
        PlaceButton(this, "browseButton", QStringLiteral("Browse"), {290, 19, 63, 23});
    QPushButton* detect = PlaceButton(this, "detectButton", QStringLiteral("Detect PSP Connection"),
                                      {373, 18, 130, 23});
    PlaceLabel(this, "pspFolderLabel", QStringLiteral("PSP Video Folder:"), QRect{508, 21, 96, 13});
    // A path too long for the box keeps its start and its end.
    auto* pspFolderBox = PlaceNew<DropDownBox>(this, "pspFolderBox", {608, 19, 169, 20});
    pspFolderBox->setElideMode(Qt::ElideMiddle);
    m_pspFolderBox = pspFolderBox;
    m_outputList = PlaceVideoList(this, "outputListPanel", {14, 56, 343, 241}, "outputList",
                                  "outputListScrollBar");
    m_pspList =
        PlaceVideoList(this, "pspListPanel", {437, 56, 343, 241}, "pspList", "pspListScrollBar");
    QPushButton* moveToPsp =
        PlaceButton(this, "moveToPspButton", QStringLiteral("Move >"), {368, 56, 57, 25});
    QPushButton* copyToPsp =
        PlaceButton(this, "copyToPspButton", QStringLiteral("Copy >"), {368, 88, 57, 25});
    QPushButton* moveFromPsp =
        PlaceButton(this, "moveFromPspButton", QStringLiteral("< Move"), {368, 136, 57, 25});
    QPushButton* copyFromPsp =
        PlaceButton(this, "copyFromPspButton", QStringLiteral("< Copy"), {368, 168, 57, 25});
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    m_refreshTimer->setInterval(1000);

    const auto transfer = [this](QTreeWidget* rows, bool toPsp, TransferKind kind) {
        return [this, rows, toPsp, kind] {
            RunShowingErrors([&] { transferCheckedRows(*rows, toPsp, kind); });
        };
    };
    connect(moveToPsp, &QPushButton::clicked, this,
            transfer(m_outputList, true, TransferKind::Move));
    connect(copyToPsp, &QPushButton::clicked, this,
            transfer(m_outputList, true, TransferKind::Copy));
    connect(moveFromPsp, &QPushButton::clicked, this,
            transfer(m_pspList, false, TransferKind::Move));
    connect(copyFromPsp, &QPushButton::clicked, this,
            transfer(m_pspList, false, TransferKind::Copy));
    connect(browse, &QPushButton::clicked, this, ShowingErrors(this, &PspWindow::onBrowseClicked));
    connect(detect, &QPushButton::clicked, this, ShowingErrors(this, &PspWindow::onDetectClicked));
    connect(m_refreshTimer, &QTimer::timeout, this, ShowingErrors(this, &PspWindow::onRefreshTick));
    connect(m_pspFolderBox, &QComboBox::currentIndexChanged, this, &PspWindow::showPspSpace);
    // The chosen folder is listed at once, and stays chosen while it is there.
    connect(m_pspFolderBox, &QComboBox::activated, this,
            [this] { RunShowingErrors([this] { refresh(); }); });
    // F5 looks for the PSP and lists both sides afresh, as "Detect PSP Connection" does.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this,
            [this] { RunShowingErrors([this] { detectPsp(); }); });
}

void PspWindow::setDriveSource(const DriveSource& source) {
    m_drives = source;
    m_mountTable = MountTableWatch(m_drives.MountTable);
}

bool PspWindow::detectPsp() {
    m_mountTable.Forget();
    forgetListedFolders();
    return refresh();
}

bool PspWindow::refresh() {
    if (m_mountTable.Changed()) {
        QStringList folders;
        for (const std::string& folder : PspVideoFolders(RemovableDriveRoots(m_drives)))
            folders.push_back(QString::fromStdString(folder));
        // Another drive may stand where a folder was: its folders are seen afresh.
        if (showPspFolders(folders))
            forgetListedFolders();
    }
    if (m_pspFolderBox->count() == 0)
        return false;
    if (m_pspFolderBox->currentIndex() == -1)
        m_pspFolderBox->setCurrentIndex(0);
    const QString outputFolder = QString::fromStdString(m_settings.OutputFolder);
    if (m_outputFolderEdit->text() != outputFolder)
        m_outputFolderEdit->setText(outputFolder);
    listVideos(m_settings.OutputFolder, m_outputVideos, *m_outputList);
    if (listVideos(selectedPspFolder() + kPathSeparator, m_pspVideos, *m_pspList))
        showPspSpace();
    return true;
}

bool PspWindow::showPspFolders(const QStringList& folders) {
    // Rebuilding an unchanged box would only make it flicker.
    QStringList shown;
    for (int index = 0; index < m_pspFolderBox->count(); ++index)
        shown.push_back(m_pspFolderBox->itemText(index));
    if (shown == folders)
        return false;
    const QString chosen = m_pspFolderBox->currentText();
    m_pspFolderBox->clear();
    m_pspFolderBox->addItems(folders);
    m_pspFolderBox->setCurrentIndex(std::max<qsizetype>(folders.indexOf(chosen), 0));
    return true;
}

bool PspWindow::listVideos(const std::string& folder, WatchedFolder& videos, QTreeWidget& view) {
    // A transfer cut short (a pulled cable, a killed program) leaves its temporary file
    // behind, as big as the video, and nothing else would ever remove it.
    if (m_cleanedFolders.insert(folder).second)
        RemoveStaleTemporaries(folder);
    if (!videos.Update(folder))
        return false;
    FillVideoListView(view, ListedVideos(videos.Entries()));
    m_listedFolders[&view] = folder;
    showVideoDetails();
    return true;
}

void PspWindow::showVideoDetails() {
    for (QTreeWidget* view : {m_outputList, m_pspList}) {
        const std::string folder = m_listedFolders[view];
        ShowVideoDetails(*view, [this, &folder](const std::string& name, std::int64_t size,
                                                std::int64_t modified) {
            return m_videoDetails->find(folder + name, size, modified);
        });
    }
}

void PspWindow::forgetListedFolders() {
    m_outputVideos.Forget();
    m_pspVideos.Forget();
    m_cleanedFolders.clear();
}

void PspWindow::showPspSpace() {
    QString text;
    if (m_pspFolderBox->currentIndex() != -1)
        if (const std::optional<FolderSpace> space = FolderSpaceOf(selectedPspFolder()))
            text = SpaceText(space->Free, space->Total);
    m_pspFolderBox->setToolTip(text);
}

bool PspWindow::transferFiles(const std::vector<std::string>& sources,
                              const std::string& destination, TransferKind kind) {
    return pocketreel::ShellTransfer(sources, destination, kind);
}

std::string PspWindow::selectedPspFolder() const {
    return m_pspFolderBox->currentText().toStdString();
}

void PspWindow::transferCheckedRows(const QTreeWidget& rows, bool toPsp, TransferKind kind) {
    if (rows.topLevelItemCount() == 0 || m_pspFolderBox->currentIndex() == -1)
        return;
    const std::string pspFolder = selectedPspFolder();
    if (!toPsp) {
        transferFiles(TransferSourceList(pspFolder + kPathSeparator, CheckedFileNames(rows),
                                         RegularFileExists),
                      FolderPart(m_outputFolderEdit->text().toStdString()), kind);
        showPspSpace();
        return;
    }
    // Each video goes where the PSP shows its kind, whichever folder the box shows: the PSP
    // lists an AVC video only in MP_ROOT/100ANV01 and an MPEG-4 one only in 100MNV01.
    for (const TransferBatch& batch : TransfersToPsp(
             m_settings.OutputFolder, CheckedFileNames(rows), pspFolder, RegularFileExists)) {
        // A PSP has no such folder until videos of that kind were put on it. One that cannot
        // be made is reported by the transfer's own error dialog, like any unwritable folder.
        MakeFolders(batch.Destination);
        // An error or a cancel ends the whole command, as it ends one operation.
        if (transferFiles(batch.Sources, batch.Destination, kind))
            break;
    }
    showPspSpace();
}

void PspWindow::onBrowseClicked() {
    if (m_browseOutputFolder)
        m_browseOutputFolder();
    m_settings.OutputFolder = WithTrailingSeparator(m_settings.OutputFolder);
    m_outputFolderEdit->setText(QString::fromStdString(m_settings.OutputFolder));
}

void PspWindow::onDetectClicked() {
    if (!detectPsp())
        ShowPspNotFoundNote(this);
}

void PspWindow::onRefreshTick() {
    refresh();
}

void PspWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_refreshTimer->start();
}

void PspWindow::done(int result) {
    m_refreshTimer->stop();
    QDialog::done(result);
}
