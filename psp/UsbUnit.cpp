#include "psp/UsbUnit.h"

#include "app/PocketReelApplication.h"

#include "psp/ConnectPsp.h"
#include "psp/VideoListView.h"

#include "FolderEntries.h"
#include "Folders.h"
#include "Paths.h"
#include "PspDrives.h"
#include "ShellTransfer.h"
#include "VideoListing.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace pocketreel;

namespace {

template <typename Widget>
Widget* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, const char* text, int left, int top,
                         int width, int height) {
    auto* button = Place<QPushButton>(parent, name, left, top, width, height);
    button->setText(QString::fromLatin1(text));
    button->setAutoDefault(false);
    return button;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, const char* text, int left, int top,
                   int width, int height) {
    auto* label = Place<QLabel>(parent, name, left, top, width, height);
    label->setText(QString::fromLatin1(text));
    return label;
}

// A check-box list filling its panel, with the panel's own vertical scroll bar.
QTreeWidget* PlaceVideoList(QFrame* panel, const char* name, const char* scrollBarName) {
    auto* view = new QTreeWidget(panel);
    view->setObjectName(QString::fromLatin1(name));
    auto* scrollBar = new QScrollBar(Qt::Vertical);
    scrollBar->setObjectName(QString::fromLatin1(scrollBarName));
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

TUsbForm::TUsbForm(EncodingSettings& settings, std::function<void()> browseOutputFolder,
                   QWidget* parent)
    : QDialog(parent), m_settings(settings), m_browseOutputFolder(std::move(browseOutputFolder)) {
    setObjectName(QStringLiteral("UsbForm"));
    setWindowTitle(QStringLiteral("UsbForm"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(792, 321);
    BuildControls();
}

void TUsbForm::BuildControls() {
    spSkinStdLabel1 = PlaceLabel(this, "spSkinStdLabel1", "Video Folder:", 8, 21, 62, 13);
    spSkinEdit1 = Place<QLineEdit>(this, "spSkinEdit1", 80, 19, 201, 18);
    spSkinEdit1->setReadOnly(true);
    spSkinButton6 = PlaceButton(this, "spSkinButton6", "Browse", 290, 19, 63, 23);
    spSkinButton7 = PlaceButton(this, "spSkinButton7", "Detect PSP Connection", 375, 18, 122, 23);
    spSkinStdLabel3 = PlaceLabel(this, "spSkinStdLabel3", "PSP Video Folder:", 512, 21, 86, 13);
    ComboBox1 = Place<QComboBox>(this, "ComboBox1", 608, 19, 169, 20);
    ComboBox1->setEditable(false);
    spSkinPanel1 = Place<QFrame>(this, "spSkinPanel1", 14, 56, 343, 241);
    ListView1 = PlaceVideoList(spSkinPanel1, "ListView1", "spSkinScrollBar1");
    spSkinPanel2 = Place<QFrame>(this, "spSkinPanel2", 437, 56, 343, 241);
    ListView2 = PlaceVideoList(spSkinPanel2, "ListView2", "spSkinScrollBar2");
    spSkinButton1 = PlaceButton(this, "spSkinButton1", "Move >", 368, 56, 57, 25);
    spSkinButton2 = PlaceButton(this, "spSkinButton2", "Copy >", 368, 88, 57, 25);
    spSkinButton3 = PlaceButton(this, "spSkinButton3", "< Move", 368, 136, 57, 25);
    spSkinButton4 = PlaceButton(this, "spSkinButton4", "< Copy", 368, 168, 57, 25);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    connect(spSkinButton1, &QPushButton::clicked, this,
            ShowingErrors(this, &TUsbForm::spSkinButton1Click));
    connect(spSkinButton2, &QPushButton::clicked, this,
            ShowingErrors(this, &TUsbForm::spSkinButton2Click));
    connect(spSkinButton3, &QPushButton::clicked, this,
            ShowingErrors(this, &TUsbForm::spSkinButton3Click));
    connect(spSkinButton4, &QPushButton::clicked, this,
            ShowingErrors(this, &TUsbForm::spSkinButton4Click));
    connect(spSkinButton6, &QPushButton::clicked, this,
            ShowingErrors(this, &TUsbForm::spSkinButton6Click));
    connect(spSkinButton7, &QPushButton::clicked, this,
            ShowingErrors(this, &TUsbForm::spSkinButton7Click));
    connect(Timer1, &QTimer::timeout, this, ShowingErrors(this, &TUsbForm::Timer1Timer));
}

void TUsbForm::SetDriveSource(const DriveSource& source) {
    m_drives = source;
}

bool TUsbForm::DetectPsp() {
    QStringList folders;
    for (const std::string& folder : PspVideoFolders(RemovableDriveRoots(m_drives)))
        folders.push_back(QString::fromStdString(folder));
    // Rebuilding an unchanged box every second would only make it flicker.
    QStringList shown;
    for (int index = 0; index < ComboBox1->count(); ++index)
        shown.push_back(ComboBox1->itemText(index));
    if (shown != folders) {
        ComboBox1->clear();
        ComboBox1->addItems(folders);
    }
    if (folders.isEmpty())
        return false;
    ComboBox1->setCurrentIndex(0);
    spSkinEdit1->setText(QString::fromStdString(m_settings.OutputFolder));
    ListVideos(m_settings.OutputFolder, *ListView1);
    ListVideos(SelectedPspFolder() + kPathSeparator, *ListView2);
    return true;
}

void TUsbForm::ListVideos(const std::string& folder, QTreeWidget& view) {
    FillVideoListView(view, ListedVideos(ReadFolderEntries(folder, IsListedVideoName)));
}

bool TUsbForm::ShellTransfer(const std::vector<std::string>& sources,
                             const std::string& destination, TransferKind kind) {
    return pocketreel::ShellTransfer(sources, destination, kind);
}

std::string TUsbForm::SelectedPspFolder() const {
    return ComboBox1->currentText().toStdString();
}

void TUsbForm::TransferRows(const QTreeWidget& rows, bool toPsp, TransferKind kind) {
    if (rows.topLevelItemCount() == 0 || ComboBox1->currentIndex() == -1)
        return;
    const std::string pspFolder = SelectedPspFolder();
    const std::string sourceFolder = toPsp ? m_settings.OutputFolder : pspFolder + kPathSeparator;
    const std::string destination =
        toPsp ? pspFolder : FolderPart(spSkinEdit1->text().toStdString());
    ShellTransfer(TransferSourceList(sourceFolder, CheckedFileNames(rows), RegularFileExists),
                  destination, kind);
}

void TUsbForm::spSkinButton1Click() {
    TransferRows(*ListView1, true, TransferKind::Move);
}
void TUsbForm::spSkinButton2Click() {
    TransferRows(*ListView1, true, TransferKind::Copy);
}
void TUsbForm::spSkinButton3Click() {
    TransferRows(*ListView2, false, TransferKind::Move);
}
void TUsbForm::spSkinButton4Click() {
    TransferRows(*ListView2, false, TransferKind::Copy);
}

void TUsbForm::spSkinButton6Click() {
    if (m_browseOutputFolder)
        m_browseOutputFolder();
    m_settings.OutputFolder = WithTrailingSeparator(m_settings.OutputFolder);
    spSkinEdit1->setText(QString::fromStdString(m_settings.OutputFolder));
}

void TUsbForm::spSkinButton7Click() {
    if (!DetectPsp())
        ShowPspNotFoundNote(this);
}

void TUsbForm::FormShow() {
    Timer1->start();
}

void TUsbForm::FormClose() {
    Timer1->stop();
}

void TUsbForm::Timer1Timer() {
    DetectPsp();
}

void TUsbForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TUsbForm::done(int result) {
    FormClose();
    QDialog::done(result);
}
