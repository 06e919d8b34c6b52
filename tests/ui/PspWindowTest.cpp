/*
 * Tests the window that moves and copies MP4 videos between a folder on the computer and a PSP's
 * video folders. Scene builds a temporary folder tree, fake mounted drives and a
 * RecordingPspWindow; that window notes each transferFiles call and then runs it. Most tests call
 * detectPsp or ConnectPsp first, which fills the folder box and both lists. After that they fire
 * the refresh timer by hand instead of waiting for it. Results are read back from the two
 * QTreeWidgets' names, ticks, selection, icons and tooltips, and from the files on disk. Modal
 * boxes are answered by a DialogAnswerer made before the press that opens them.
 */
#include "psp/PspWindow.h"
#include "psp/ConnectPsp.h"
#include "support/UiTestSupport.h"

#include "FakeDrives.h"
#include "FileSizeText.h"
#include "FolderChangeWatch.h"
#include "FolderSpace.h"
#include "ProcessRunner.h"
#include "RowCommand.h"
#include "ShellTransfer.h"
#include "TestSupport.h"
#include "TransferTemporaryName.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using namespace pocketreel;
namespace fs = std::filesystem;

using pocketreel::test::Child;
using pocketreel::test::NamesIn;
using pocketreel::test::ReadAll;
using pocketreel::test::RunProgram;

namespace {

// The arguments of one transferFiles call, kept in call order by RecordingPspWindow.
struct Transfer {
    std::vector<std::string> sources;
    std::string destination;
    TransferKind kind;
};

// The real window, with each transfer it hands over remembered on its way through.
class RecordingPspWindow : public PspWindow {
public:
    using PspWindow::PspWindow;
    std::vector<Transfer> transfers;

protected:
    // Records the call and then hands it to the real window. The tests count how many operations a
    // press made and what each carried, while the files still move for real.
    bool transferFiles(const std::vector<std::string>& sources, const std::string& destination,
                       TransferKind kind) override {
        transfers.push_back({sources, destination, kind});
        return PspWindow::transferFiles(sources, destination, kind);
    }
};

// Sets access and modification times both to the same whole second, so the Modified column has a
// known time to show.
void SetModified(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Texts of one column, top row first; the lists hold only top-level rows.
QStringList Column(const QTreeWidget& view, int column) {
    QStringList texts;
    for (int row = 0; row < view.topLevelItemCount(); ++row)
        texts.push_back(view.topLevelItem(row)->text(column));
    return texts;
}

QStringList Names(const QTreeWidget& view) {
    return Column(view, 0);
}

// First row whose name column matches exactly, or null when there is none.
QTreeWidgetItem* Row(const QTreeWidget& view, const QString& name) {
    const QList<QTreeWidgetItem*> found = view.findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.front();
}

// A missing row fails the test; QVERIFY returns from this helper only, so the caller carries on.
void Tick(const QTreeWidget& view, const QString& name) {
    QTreeWidgetItem* row = Row(view, name);
    QVERIFY(row);
    row->setCheckState(0, Qt::Checked);
}

// A size text as the user's locale writes it.
QString WithDecimalPoint(const char* text) {
    // With a comma as the locale's decimal point, "1.50 KB" becomes "1,50 KB".
    return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// The bytes a size text such as "1.50 KB" stands for, to two decimals of its unit.
double BytesOf(const QString& sizeText) {
    const QStringList parts = sizeText.split(QLatin1Char(' '));
    const int power = QStringLiteral("KMG").indexOf(parts.value(1).left(1)) + 1;
    const double value = QString(parts.value(0))
                             .replace(QLocale::system().decimalPoint(), QStringLiteral("."))
                             .toDouble();
    return value * std::pow(1024.0, power);
}

// Names of checked rows, in row order and not in the order they were ticked.
QStringList Ticked(const QTreeWidget& view) {
    QStringList names;
    for (int row = 0; row < view.topLevelItemCount(); ++row)
        if (view.topLevelItem(row)->checkState(0) == Qt::Checked)
            names.push_back(view.topLevelItem(row)->text(0));
    return names;
}

// Waits for the next modal message box of that name, remembers it and presses a button.
class DialogAnswerer : public QObject {
public:
    // Polls every 10 ms for the active modal widget, so it must exist before the press that opens
    // the box. The box's own event loop keeps the timer firing while the caller is blocked. Boxes
    // with another object name are left alone.
    DialogAnswerer(const char* objectName, QMessageBox::StandardButton answer)
        : m_name(QString::fromLatin1(objectName)), m_answer(answer) {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->objectName() != m_name)
                return;
            // Stops before clicking, so each answerer handles one box; a second box needs a new
            // answerer.
            m_poll.stop();
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            ++seen;
            box->button(m_answer)->click();
        });
        m_poll.start(10);
    }
    int seen = 0;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

private:
    QString m_name;
    QMessageBox::StandardButton m_answer;
    QTimer m_poll;
};

// A computer-side folder, a PSP and a memory stick plugged in as removable drives, and a
// USB hard disk that reports itself fixed.
struct Scene {
    // Members are built in the order declared. The paths need places, the window needs settings,
    // and its browse callback counts into browsed.
    test::TempDir places;
    test::FakeDrives drives;
    // Only this path ends in a slash, so file names are added to it directly, while the others
    // take a "/" first.
    std::string local = places.File("videos") + "/";
    std::string psp = places.File("PSP drive");
    std::string stick = places.File("stick");
    std::string fixedDisk = places.File("usb disk");
    std::string pspVideos = psp + "/MP_ROOT/100MNV01";
    EncodingSettings settings;
    int browsed = 0;
    // The browse callback only counts its calls into browsed.
    RecordingPspWindow window{settings, [this] { ++browsed; }};

    // The stick and the fixed disk get the same video folder as the PSP. Whether the window finds
    // them then rests on how each is mounted. The drive source is set last, after every mount is
    // in the fake table.
    Scene() {
        for (const std::string& folder :
             {local, pspVideos, stick + "/MP_ROOT/100MNV01", fixedDisk + "/MP_ROOT/100MNV01"})
            fs::create_directories(folder);
        drives.Mount(psp, true);
        drives.Mount(fixedDisk, false);
        drives.Mount(stick, true, false);
        // The window lists this folder on the computer side.
        settings.OutputFolder = local;
        window.setDriveSource({drives.MountTable(), drives.SysfsRoot()});
    }
    void Local(const std::string& name, const std::string& content = "video") {
        test::WriteFile(local + name, content);
    }
    void OnPsp(const std::string& name, const std::string& content = "video") {
        test::WriteFile(pspVideos + "/" + name, content);
    }

    QTreeWidget& OutputList() const { return *Child<QTreeWidget>(window, "outputList"); }
    QTreeWidget& PspList() const { return *Child<QTreeWidget>(window, "pspList"); }
    QComboBox& PspFolderBox() const { return *Child<QComboBox>(window, "pspFolderBox"); }
    QTimer& RefreshTimer() const { return *Child<QTimer>(window, "refreshTimer"); }
    // Clicks the push button with that object name.
    void Press(const char* button) const { Child<QPushButton>(window, button)->click(); }
    // The window's timer ticks once.
    void Refresh() const { test::FireTimer(RefreshTimer()); }
    // Two ticks, with the event loop turning between them as it does while the window shows.
    void RefreshTwice() const {
        Refresh();
        QCoreApplication::processEvents();
        Refresh();
    }
};

} // namespace

class PspWindowTest : public QObject {
    Q_OBJECT

private slots:
    void controlsStandWhereTheWindowPlacesThem() {
        EncodingSettings settings;
        PspWindow window(settings, {});
        QCOMPARE(window.windowTitle(), QStringLiteral("UsbForm"));
        // The window opens at its fixed size without being shown.
        QCOMPARE(window.size(), QSize(792, 321));
        const struct {
            const char* name;
            const char* text;
            QRect place;
        } controls[] = {
            {"outputFolderLabel", "Video Folder:", {8, 21, 72, 13}},
            {"outputFolderEdit", "", {84, 19, 197, 18}},
            {"browseButton", "Browse", {290, 19, 63, 23}},
            {"detectButton", "Detect PSP Connection", {373, 18, 130, 23}},
            {"pspFolderLabel", "PSP Video Folder:", {508, 21, 96, 13}},
            {"pspFolderBox", "", {608, 19, 169, 20}},
            {"outputListPanel", "", {14, 56, 343, 241}},
            {"pspListPanel", "", {437, 56, 343, 241}},
            {"moveToPspButton", "Move >", {368, 56, 57, 25}},
            {"copyToPspButton", "Copy >", {368, 88, 57, 25}},
            {"moveFromPspButton", "< Move", {368, 136, 57, 25}},
            {"copyFromPspButton", "< Copy", {368, 168, 57, 25}},
        };
        // Only buttons and labels have their text compared; the empty texts of the other controls
        // go unused.
        for (const auto& control : controls) {
            auto* widget = Child<QWidget>(window, control.name);
            QCOMPARE(widget->geometry(), control.place);
            if (auto* button = qobject_cast<QPushButton*>(widget))
                QCOMPARE(button->text(), QString::fromLatin1(control.text));
            if (auto* label = qobject_cast<QLabel*>(widget))
                QCOMPARE(label->text(), QString::fromLatin1(control.text));
        }
        QVERIFY(Child<QLineEdit>(window, "outputFolderEdit")->isReadOnly());
        QVERIFY(!Child<QComboBox>(window, "pspFolderBox")->isEditable());
        const QTimer& refreshTimer = *Child<QTimer>(window, "refreshTimer");
        // The timer stays off until the window is shown, and then ticks once a second.
        QVERIFY(!refreshTimer.isActive());
        QCOMPARE(refreshTimer.interval(), 1000);
        const struct {
            const char* list;
            const char* panel;
            const char* scrollBar;
        } lists[] = {{"outputList", "outputListPanel", "outputListScrollBar"},
                     {"pspList", "pspListPanel", "pspListScrollBar"}};
        for (const auto& list : lists) {
            const QTreeWidget* view = Child<QTreeWidget>(window, list.list);
            QCOMPARE(view->parentWidget()->objectName(), QString::fromLatin1(list.panel));
            QCOMPARE(view->verticalScrollBar()->objectName(), QString::fromLatin1(list.scrollBar));
            QCOMPARE(view->headerItem()->text(0), QStringLiteral("Name"));
            QCOMPARE(view->headerItem()->text(1), QStringLiteral("Size"));
            QCOMPARE(view->headerItem()->text(2), QStringLiteral("Modified"));
            QCOMPARE(view->columnWidth(0), 150);
            QCOMPARE(view->columnWidth(1), 80);
            QCOMPARE(view->columnWidth(2), 120);
        }
    }

    void findsEveryRemovableDriveInOrderAndListsTheFirst() {
        Scene scene;
        scene.Local("M4V1.MP4");
        // 1536 bytes, which the Size column shows as 1536 / 1024 = 1.50 KB.
        scene.OnPsp("M4V7.MP4", std::string(1536, 'x'));
        fs::create_directories(scene.psp + "/MP_ROOT/100ANV01");
        test::WriteFile(scene.psp + "/MP_ROOT/100ANV01/MAQ3.MP4", "avc");
        // Returns true here because removable drives are mounted.
        QVERIFY(scene.window.detectPsp());
        // The PSP's two folders come first, then the stick's two. The fixed disk is left out
        // because it reports itself fixed. The stick's AVC folder is listed even though it was
        // never made.
        const QStringList folders{QString::fromStdString(scene.pspVideos),
                                  QString::fromStdString(scene.psp + "/MP_ROOT/100ANV01"),
                                  QString::fromStdString(scene.stick + "/MP_ROOT/100MNV01"),
                                  QString::fromStdString(scene.stick + "/MP_ROOT/100ANV01")};
        QCOMPARE(scene.PspFolderBox().count(), int(folders.size()));
        for (int index = 0; index < folders.size(); ++index)
            QCOMPARE(scene.PspFolderBox().itemText(index), folders[index]);
        QCOMPARE(scene.PspFolderBox().currentIndex(), 0);
        QCOMPARE(Child<QLineEdit>(scene.window, "outputFolderEdit")->text(),
                 QString::fromStdString(scene.local));
        QCOMPARE(Names(scene.OutputList()), QStringList{QStringLiteral("M4V1.MP4")});
        QCOMPARE(Names(scene.PspList()), QStringList{QStringLiteral("M4V7.MP4")});
        QCOMPARE(Column(scene.PspList(), 1), QStringList{WithDecimalPoint("1.50 KB")});

        // The folder the user chooses is listed at once and stays chosen, so the AVC
        // videos can be seen; it is dropped only with its drive.
        scene.PspFolderBox().setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the test emits it to act as a user's pick.
        emit scene.PspFolderBox().activated(1);
        QCOMPARE(Names(scene.PspList()), QStringList{QStringLiteral("MAQ3.MP4")});
        scene.Refresh();
        QCOMPARE(scene.PspFolderBox().currentIndex(), 1);
        QCOMPARE(Names(scene.PspList()), QStringList{QStringLiteral("MAQ3.MP4")});
        // Once the PSP drive is gone, a refresh drops its folders and the choice falls to index 0,
        // which is now the stick's first folder.
        scene.drives.Unmount(scene.psp);
        scene.Refresh();
        QCOMPARE(scene.PspFolderBox().currentIndex(), 0);
        QCOMPARE(scene.PspFolderBox().currentText(), folders[2]);
    }

    void withoutARemovableDriveConnectShowsTheNoteAndTheWindowStaysClosed() {
        Scene scene;
        scene.drives.Unmount(scene.psp);
        scene.drives.Unmount(scene.stick);
        // Made before ConnectPsp, whose note is modal and would otherwise block the test.
        DialogAnswerer note("pspNotFoundNote", QMessageBox::Ok);
        ConnectPsp(scene.window, nullptr);
        QCOMPARE(note.seen, 1);
        QCOMPARE(note.title, QStringLiteral("Note"));
        QCOMPARE(note.text, QStringLiteral("Please confirm you have connected PSP successfully."));
        QCOMPARE(note.icon, QMessageBox::Warning);
        QVERIFY(!scene.window.isVisible());

        // The Detect button shows the same note when no removable drive is present.
        DialogAnswerer again("pspNotFoundNote", QMessageBox::Ok);
        scene.Press("detectButton");
        QCOMPARE(again.seen, 1);
    }

    void connectOpensTheWindowWhichRefreshesEverySecondUntilClosed() {
        Scene scene;
        bool shownWithTimer = false;
        // At 50 ms the window must be showing with its timer running. The file added then has to
        // appear by a tick before the close at 1500 ms.
        QTimer::singleShot(50, &scene.window, [&] {
            shownWithTimer = scene.window.isVisible() && scene.RefreshTimer().isActive();
            scene.Local("M4V2.MP4");
        });
        QTimer::singleShot(1500, &scene.window, [&] { scene.window.close(); });
        // Returns only after the window is closed by the second shot.
        ConnectPsp(scene.window, nullptr);
        QVERIFY(shownWithTimer);
        QVERIFY(!scene.window.isVisible());
        QVERIFY(!scene.RefreshTimer().isActive());
        // Listed by a timer run while shown, and kept after closing.
        QCOMPARE(Names(scene.OutputList()), QStringList{QStringLiteral("M4V2.MP4")});
    }

    // A dot file, a .THM, a folder and a FIFO sit beside one real file. Only the regular, visible
    // file whose name ends in MP4 in any case is listed.
    void listsOnlyVisibleMp4FilesAndAnEmptyOrMissingFolderGivesNoRows() {
        Scene scene;
        scene.Local("clip.mp4");
        scene.Local(".hidden.MP4");
        scene.Local("M4V1.THM");
        fs::create_directory(scene.local + "FOLDER.MP4");
        ::mkfifo((scene.local + "pipe.MP4").c_str(), 0600);
        QVERIFY(scene.window.detectPsp());
        QCOMPARE(Names(scene.OutputList()), QStringList{QStringLiteral("clip.mp4")});
        QVERIFY(Names(scene.PspList()).isEmpty());

        // A folder that does not exist gives an empty list. detectPsp still succeeds because the
        // drive is there.
        scene.settings.OutputFolder = scene.places.File("missing") + "/";
        QVERIFY(scene.window.detectPsp());
        QVERIFY(Names(scene.OutputList()).isEmpty());
    }

    // 14:07:09 shows seconds as 08, rounded down to an even second. 00:00:01 rounds to midnight,
    // and then only the date is shown.
    void modifiedShowsEvenSecondsAndOnlyTheDateAtMidnight() {
        Scene scene;
        const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9));
        const QDateTime midnight(QDate(2024, 3, 6), QTime(0, 0, 1));
        scene.Local("A.MP4");
        scene.Local("B.MP4");
        SetModified(scene.local + "A.MP4", afternoon.toSecsSinceEpoch());
        SetModified(scene.local + "B.MP4", midnight.toSecsSinceEpoch());
        QVERIFY(scene.window.detectPsp());
        const QLocale locale = QLocale::system();
        const QStringList modified = Column(scene.OutputList(), 2);
        // The locale's short date, then a space, then the time.
        QVERIFY2(modified[0].startsWith(locale.toString(afternoon.date(), QLocale::ShortFormat) +
                                        QLatin1Char(' ')),
                 qPrintable(modified[0]));
        QVERIFY2(modified[0].contains(QStringLiteral("08")) &&
                     !modified[0].contains(QStringLiteral("09")),
                 qPrintable(modified[0]));
        QCOMPARE(modified[1], locale.toString(midnight.date(), QLocale::ShortFormat));
    }

    // All files share one modification time, so only the name can tell rows apart.
    void ticksFollowTheirFilesAcrossRefillsEvenWhenTimesAreShared() {
        Scene scene;
        for (const char* name : {"M4V1.MP4", "M4V2.MP4", "M4V3.MP4"}) {
            scene.Local(name);
            SetModified(scene.local + name, 1700000000);
        }
        QVERIFY(scene.window.detectPsp());
        Tick(scene.OutputList(), QStringLiteral("M4V2.MP4"));
        // M4V0 sorts first and pushes every row down by one. The tick must still stay on M4V2, now
        // the third row.
        scene.Local("M4V0.MP4");
        scene.Refresh();
        QCOMPARE(Names(scene.OutputList()),
                 (QStringList{QStringLiteral("M4V0.MP4"), QStringLiteral("M4V1.MP4"),
                              QStringLiteral("M4V2.MP4"), QStringLiteral("M4V3.MP4")}));
        QCOMPARE(Ticked(scene.OutputList()), QStringList{QStringLiteral("M4V2.MP4")});

        // Once a ticked file is gone, its tick goes with it and moves to no other row.
        fs::remove(scene.local + "M4V2.MP4");
        scene.Refresh();
        QVERIFY(Ticked(scene.OutputList()).isEmpty());
    }

    // The selection is kept by row index: row 3 stays selected across a refresh while four rows
    // exist.
    void theSelectedRowStaysByPositionWhileItExists() {
        Scene scene;
        for (const char* name : {"A.MP4", "B.MP4", "C.MP4", "D.MP4"})
            scene.Local(name);
        QVERIFY(scene.window.detectPsp());
        QTreeWidget& view = scene.OutputList();
        view.topLevelItem(3)->setSelected(true);
        scene.Refresh();
        QCOMPARE(view.selectedItems().size(), 1);
        QCOMPARE(view.indexOfTopLevelItem(view.selectedItems().front()), 3);
        fs::remove(scene.local + "C.MP4");
        // With only two rows left, index 3 no longer exists, so nothing is selected.
        fs::remove(scene.local + "D.MP4");
        scene.Refresh();
        QCOMPARE(view.topLevelItemCount(), 2);
        QVERIFY(view.selectedItems().isEmpty());
    }

    void moveToPspTakesTheThumbnailAndTheRowChangesSides() {
        Scene scene;
        scene.Local("M4V1.MP4", "video one");
        scene.Local("M4V1.THM", "thumb one");
        QVERIFY(scene.window.detectPsp());
        Tick(scene.OutputList(), QStringLiteral("M4V1.MP4"));
        // Moving an MP4 takes the .THM of the same stem with it.
        scene.Press("moveToPspButton");
        QCOMPARE(NamesIn(scene.pspVideos), (std::set<std::string>{"M4V1.MP4", "M4V1.THM"}));
        QCOMPARE(ReadAll(scene.pspVideos + "/M4V1.THM"), std::string("thumb one"));
        QVERIFY(NamesIn(scene.local).empty());
        // The lists change only on a refresh, not during the press.
        scene.Refresh();
        QVERIFY(Names(scene.OutputList()).isEmpty());
        QCOMPARE(Names(scene.PspList()), QStringList{QStringLiteral("M4V1.MP4")});
    }

    // An AVC video converted by the front-ends, and a plain M4V one, ticked together: each
    // lands where the PSP shows its kind, the AVC folder made on the way.
    void moveToPspPutsEachKindWhereThePspShowsItAndRowsShowThumbnailAndTitle() {
        Scene scene;
        const std::string source = scene.places.File("Holiday 2009.avi");
        QVERIFY(test::MakeClip(source, {.seconds = 2}));
        EncodingSettings avc = FactorySettings();
        avc.ResolutionIndex = kAvcResolution;
        // Converts seconds 0 to 2 of the clip into the computer-side folder under an AVC output
        // name, with the real conversion tools.
        const ConversionJob row{source, 0, 2, scene.local + "MAQ30000.MP4"};
        ConversionStop stop;
        const ChainResult converted = RunChain(
            BuildRowCommand(row, avc,
                            {test::BinPath("msavcoder.exe"), test::BinPath("msavcoder2.exe")},
                            scene.places.File("temp.avi")),
            stop);
        QVERIFY2(converted.Succeeded(), converted.Reason().c_str());
        // This file is not a real video, so it gets neither an icon nor a tooltip.
        scene.Local("M4V1.MP4", "not a video");
        QVERIFY(scene.window.detectPsp());
        QCOMPARE(Names(scene.OutputList()),
                 (QStringList{QStringLiteral("M4V1.MP4"), QStringLiteral("MAQ30000.MP4")}));

        // The details are read off the UI thread and arrive with the event loop.
        QTreeWidgetItem* avcRow = Row(scene.OutputList(), QStringLiteral("MAQ30000.MP4"));
        QTRY_VERIFY(!avcRow->icon(0).isNull());
        const QString tip = avcRow->toolTip(0);
        // The title comes from the source file's name without its extension, followed by the
        // length and the picture size.
        QCOMPARE(tip, QStringLiteral("Holiday 2009\nLength: 00:00:02\nPicture: 480 x 272"));
        // The Modified column carries the same tooltip as the name.
        QCOMPARE(avcRow->toolTip(2), tip);
        QCOMPARE(avcRow->icon(0).pixmap(QSize(32, 24)).size(), QSize(32, 24));
        QTreeWidgetItem* plainRow = Row(scene.OutputList(), QStringLiteral("M4V1.MP4"));
        QVERIFY(plainRow->icon(0).isNull());
        QCOMPARE(plainRow->toolTip(0), QString());

        Tick(scene.OutputList(), QStringLiteral("M4V1.MP4"));
        Tick(scene.OutputList(), QStringLiteral("MAQ30000.MP4"));
        scene.Press("moveToPspButton");
        const std::string avcFolder = scene.psp + "/MP_ROOT/100ANV01";
        // The AVC video lands in 100ANV01, made on the way, and the plain one lands in 100MNV01.
        QCOMPARE(NamesIn(avcFolder), (std::set<std::string>{"MAQ30000.MP4", "MAQ30000.THM"}));
        QCOMPARE(NamesIn(scene.pspVideos), std::set<std::string>{"M4V1.MP4"});
        QVERIFY(NamesIn(scene.local).empty());
        // One transfer for each destination folder; the second goes to the AVC folder.
        QCOMPARE(scene.window.transfers.size(), std::size_t(2));
        QCOMPARE(scene.window.transfers[1].destination, avcFolder);

        // On the PSP, in the AVC folder, the row tells the same.
        scene.PspFolderBox().setCurrentIndex(1);
        emit scene.PspFolderBox().activated(1);
        QCOMPARE(Names(scene.PspList()), QStringList{QStringLiteral("MAQ30000.MP4")});
        QTreeWidgetItem* onPsp = Row(scene.PspList(), QStringLiteral("MAQ30000.MP4"));
        QTRY_VERIFY(!onPsp->icon(0).isNull());
        // In the PSP list, the tooltip is checked on the Size column.
        QCOMPARE(onPsp->toolTip(1), tip);
    }

    void copyKeepsTheSourceRowAndAMissingThumbnailIsNoError() {
        Scene scene;
        scene.Local("M4V1.MP4", "one");
        scene.Local("M4V1.THM", "thumb");
        scene.OnPsp("M4V9.MP4", "nine"); // no thumbnail
        QVERIFY(scene.window.detectPsp());
        Tick(scene.OutputList(), QStringLiteral("M4V1.MP4"));
        Tick(scene.PspList(), QStringLiteral("M4V9.MP4"));
        // Both copies run, one each way. The second recorded transfer is the copy from the PSP.
        scene.Press("copyToPspButton");
        scene.Press("copyFromPspButton");
        QCOMPARE(NamesIn(scene.local), (std::set<std::string>{"M4V1.MP4", "M4V1.THM", "M4V9.MP4"}));
        QCOMPARE(NamesIn(scene.pspVideos),
                 (std::set<std::string>{"M4V1.MP4", "M4V1.THM", "M4V9.MP4"}));
        QCOMPARE(scene.window.transfers.size(), std::size_t(2));
        // M4V9 has no thumbnail, so only the MP4 is sent, and the copy does not fail.
        QCOMPARE(scene.window.transfers[1].sources,
                 std::vector<std::string>{scene.pspVideos + "/M4V9.MP4"});
        QCOMPARE(scene.window.transfers[1].destination, scene.local);
        QVERIFY(scene.window.transfers[1].kind == TransferKind::Copy);
        scene.Refresh();
        QCOMPARE(Names(scene.OutputList()),
                 (QStringList{QStringLiteral("M4V1.MP4"), QStringLiteral("M4V9.MP4")}));
        // The copied-in file arrives unticked, and the copy leaves M4V1's tick in place.
        QCOMPARE(Ticked(scene.OutputList()), QStringList{QStringLiteral("M4V1.MP4")});
    }

    void threeTickedRowsTravelInOneOperationInRowOrder() {
        Scene scene;
        for (const char* name : {"M4V1", "M4V2", "M4V3", "M4V4"}) {
            scene.OnPsp(std::string(name) + ".MP4");
            if (std::string(name) != "M4V2")
                scene.OnPsp(std::string(name) + ".THM");
        }
        QVERIFY(scene.window.detectPsp());
        // Ticked out of order, yet the sources go in row order: each MP4 is followed by its
        // thumbnail when it has one. That makes three videos plus two thumbnails, all in one
        // operation.
        for (const char* name : {"M4V4.MP4", "M4V1.MP4", "M4V2.MP4"})
            Tick(scene.PspList(), QString::fromLatin1(name));
        scene.Press("moveFromPspButton");
        QCOMPARE(scene.window.transfers.size(), std::size_t(1));
        const std::string from = scene.pspVideos + "/";
        QCOMPARE(scene.window.transfers[0].sources,
                 (std::vector<std::string>{from + "M4V1.MP4", from + "M4V1.THM", from + "M4V2.MP4",
                                           from + "M4V4.MP4", from + "M4V4.THM"}));
        QVERIFY(scene.window.transfers[0].kind == TransferKind::Move);
        QCOMPARE(NamesIn(scene.pspVideos), (std::set<std::string>{"M4V3.MP4", "M4V3.THM"}));
        // The five moved files are now in the computer-side folder.
        QCOMPARE(NamesIn(scene.local).size(), std::size_t(5));
    }

    void aNameClashIsAskedAndNoFileGetsANewName() {
        Scene scene;
        scene.Local("M4V1.MP4", "new");
        scene.OnPsp("M4V1.MP4", "old");
        QVERIFY(scene.window.detectPsp());
        Tick(scene.OutputList(), QStringLiteral("M4V1.MP4"));
        {
            // Answering No leaves the PSP's old file as it was.
            DialogAnswerer question(kReplaceQuestionName, QMessageBox::No);
            scene.Press("copyToPspButton");
            QCOMPARE(question.seen, 1);
            QVERIFY(question.text.contains(QStringLiteral("M4V1.MP4")));
            QCOMPARE(ReadAll(scene.pspVideos + "/M4V1.MP4"), std::string("old"));
        }
        {
            DialogAnswerer question(kReplaceQuestionName, QMessageBox::Yes);
            // Answering Yes to a move replaces the PSP's file and empties the source folder. No
            // renamed copy appears on either side.
            scene.Press("moveToPspButton");
            QCOMPARE(question.seen, 1);
        }
        QCOMPARE(ReadAll(scene.pspVideos + "/M4V1.MP4"), std::string("new"));
        QCOMPARE(NamesIn(scene.pspVideos), std::set<std::string>{"M4V1.MP4"});
        QVERIFY(NamesIn(scene.local).empty());
    }

    void anErrorIsShownInADialogAndNothingIsLost() {
        Scene scene;
        scene.Local("M4V1.MP4", "one");
        QVERIFY(scene.window.detectPsp());
        Tick(scene.OutputList(), QStringLiteral("M4V1.MP4"));
        // A missing folder would be made; a file in its place cannot be written into.
        fs::remove_all(scene.pspVideos);
        test::WriteFile(scene.pspVideos, "not a folder");
        DialogAnswerer error(kTransferErrorName, QMessageBox::Ok);
        scene.Press("moveToPspButton");
        QCOMPARE(error.seen, 1);
        QCOMPARE(error.icon, QMessageBox::Critical);
        // The source file keeps its content after the failed move.
        QCOMPARE(ReadAll(scene.local + "M4V1.MP4"), std::string("one"));
    }

    void withThePspGoneTheTransferButtonsDoNothing() {
        Scene scene;
        scene.Local("M4V1.MP4");
        scene.OnPsp("M4V2.MP4");
        QVERIFY(scene.window.detectPsp());
        Tick(scene.OutputList(), QStringLiteral("M4V1.MP4"));
        Tick(scene.PspList(), QStringLiteral("M4V2.MP4"));
        // With both removable drives gone, a refresh leaves the folder box with no choice.
        scene.drives.Unmount(scene.psp);
        scene.drives.Unmount(scene.stick);
        scene.Refresh();
        QCOMPARE(scene.PspFolderBox().currentIndex(), -1);
        // The PSP list keeps its last rows, yet no button starts a transfer.
        QCOMPARE(Names(scene.PspList()), QStringList{QStringLiteral("M4V2.MP4")});
        for (const char* button :
             {"moveToPspButton", "copyToPspButton", "moveFromPspButton", "copyFromPspButton"})
            scene.Press(button);
        QVERIFY(scene.window.transfers.empty());
        QCOMPARE(NamesIn(scene.local), std::set<std::string>{"M4V1.MP4"});
    }

    void filesAnotherProgramAddsMovesOrRemovesShowWithinTwoRefreshes() {
        Scene scene;
        scene.OnPsp("M4V1.MP4");
        scene.Local("M4V5.MP4");
        QVERIFY(scene.window.detectPsp());
        const std::string onPsp = scene.pspVideos + "/";
        // Outside programs copy, move and remove files behind the window's back.
        QCOMPARE(RunProgram({"cp", onPsp + "M4V1.MP4", onPsp + "M4V2.MP4"}).exitCode, 0);
        // The test allows two refreshes, with the event loop turning between them, before the
        // change must show.
        scene.RefreshTwice();
        QCOMPARE(Names(scene.PspList()),
                 (QStringList{QStringLiteral("M4V1.MP4"), QStringLiteral("M4V2.MP4")}));
        QCOMPARE(RunProgram({"mv", onPsp + "M4V1.MP4", scene.local}).exitCode, 0);
        QCOMPARE(RunProgram({"rm", scene.local + "M4V5.MP4"}).exitCode, 0);
        scene.RefreshTwice();
        QCOMPARE(Names(scene.PspList()), QStringList{QStringLiteral("M4V2.MP4")});
        QCOMPARE(Names(scene.OutputList()), QStringList{QStringLiteral("M4V1.MP4")});
    }

    // A file written through a hard link in another folder changes without a report, the
    // way a folder changes that the kernel cannot follow: the refreshes in between leave the
    // lists alone, and the read in full that comes every so often shows the change.
    void idleRefreshesLeaveTheRowsAloneUntilTheReadInFull() {
        Scene scene;
        scene.Local("M4V1.MP4");
        scene.Local("M4V2.MP4");
        const std::string otherName = scene.places.File("other name");
        // Both names point at one file, so writing through the other name changes M4V2 from
        // outside the listed folder.
        fs::create_hard_link(scene.local + "M4V2.MP4", otherName);
        QVERIFY(scene.window.detectPsp());
        QTreeWidget& view = scene.OutputList();
        Tick(view, QStringLiteral("M4V1.MP4"));
        view.topLevelItem(1)->setSelected(true);
        // Grows the file to 1536 bytes, 1.50 KB.
        test::WriteFile(otherName, std::string(1536, 'x'));
        const QStringList before = Column(view, 1);
        // Every refresh before the kReadAllEvery-th one after the first listing leaves the Size
        // column unchanged.
        for (int tick = 1; tick < FolderChangeWatch::kReadAllEvery; ++tick) {
            scene.Refresh();
            QCOMPARE(Column(view, 1), before);
        }
        // This refresh reads the folder in full and shows the new size.
        scene.Refresh();
        QCOMPARE(Column(view, 1), (QStringList{before[0], WithDecimalPoint("1.50 KB")}));
        // The tick and the selected row both survive the full read.
        QCOMPARE(Ticked(view), QStringList{QStringLiteral("M4V1.MP4")});
        QCOMPARE(view.selectedItems().size(), 1);
        QCOMPARE(view.indexOfTopLevelItem(view.selectedItems().front()), 1);
    }

    void staleTransferTemporariesGoWhenAFolderIsFirstListed() {
        Scene scene;
        scene.drives.Unmount(scene.psp);
        scene.drives.Unmount(scene.stick);
        // One temporary name belongs to a process that has ended, and one to this process, as if a
        // transfer were still running.
        const std::string stale = TransferTemporaryName(test::EndedProcessId(), 1);
        const std::string ours = TransferTemporaryName(::getpid(), 2); // a transfer running
        for (const std::string& name : {stale, ours, std::string("M4V1.MP4")}) {
            scene.Local(name);
            scene.OnPsp(name);
        }
        // No removable drive is mounted, so detectPsp fails and the PSP folder is not listed yet.
        // All three of its files stay. The computer-side folder is listed at this point, and its
        // stale file is removed now.
        QVERIFY(!scene.window.detectPsp());
        QCOMPARE(NamesIn(scene.pspVideos).size(), std::size_t(3));
        // The PSP is plugged in while the window shows.
        scene.drives.Mount(scene.psp, true);
        // The first listing of the PSP folder removes the stale temporary and keeps this process's
        // own.
        scene.Refresh();
        QCOMPARE(scene.PspFolderBox().itemText(0), QString::fromStdString(scene.pspVideos));
        // Neither temporary name is shown as a row.
        QCOMPARE(Names(scene.PspList()), QStringList{QStringLiteral("M4V1.MP4")});
        for (const std::string& folder : {scene.local, scene.pspVideos})
            QCOMPARE(NamesIn(folder), (std::set<std::string>{ours, "M4V1.MP4"}));
    }

    void thePspFolderBoxTipTellsTheRoomLeftOnThePsp() {
        Scene scene;
        scene.Local("M4V1.MP4");
        QVERIFY(scene.window.detectPsp());
        QComboBox& box = scene.PspFolderBox();
        // The free and total space read directly, to compare with the tip.
        const std::optional<FolderSpace> space = FolderSpaceOf(scene.pspVideos);
        QVERIFY(space);
        const QString separator = QLocale::system().decimalPoint();
        const QString total = QString::fromStdString(
            FormatFileSize(SizeForText(space->Total), separator.toStdString()));
        // The tip reads as a size with two decimals and a K, M or G unit, then "free of" and the
        // total.
        const QRegularExpression shape(QStringLiteral("^(\\d+%1\\d\\d [KMG]B) free of (.+)$")
                                           .arg(QRegularExpression::escape(separator)));
        const QRegularExpressionMatch tip = shape.match(box.toolTip());
        QVERIFY2(tip.hasMatch(), qPrintable(box.toolTip()));
        QCOMPARE(tip.captured(2), total);
        // Other programs write to the same file system meanwhile.
        QVERIFY(std::abs(BytesOf(tip.captured(1)) - static_cast<double>(space->Free)) < 1 << 30);

        // A marker text that only a new tip can replace, showing that the transfer refreshed the
        // tip.
        box.setToolTip(QStringLiteral("before the transfer"));
        Tick(scene.OutputList(), QStringLiteral("M4V1.MP4"));
        scene.Press("copyToPspButton");
        QVERIFY2(shape.match(box.toolTip()).hasMatch(), qPrintable(box.toolTip()));

        // With the video folder gone the tip is empty, and it returns once the folder is back.
        fs::remove_all(scene.pspVideos);
        scene.Refresh();
        QCOMPARE(box.toolTip(), QString());
        fs::create_directories(scene.pspVideos);
        scene.Refresh();
        QVERIFY2(shape.match(box.toolTip()).hasMatch(), qPrintable(box.toolTip()));
        // Without any removable drive the tip is empty again.
        scene.drives.Unmount(scene.psp);
        scene.drives.Unmount(scene.stick);
        scene.Refresh();
        QCOMPARE(box.toolTip(), QString());
    }

    void browseRunsTheMainWindowsCommandAndShowsTheFolder() {
        EncodingSettings settings;
        settings.OutputFolder = "/old/";
        // The callback stands in for a folder choice and sets a path with no trailing slash.
        PspWindow window(settings, [&] { settings.OutputFolder = "/chosen/folder"; });
        Child<QPushButton>(window, "browseButton")->click();
        // The window adds the trailing slash and shows the folder in the edit box.
        QCOMPARE(settings.OutputFolder, std::string("/chosen/folder/"));
        QCOMPARE(Child<QLineEdit>(window, "outputFolderEdit")->text(),
                 QStringLiteral("/chosen/folder/"));
    }
};

QTEST_MAIN(PspWindowTest)
#include "PspWindowTest.moc"
