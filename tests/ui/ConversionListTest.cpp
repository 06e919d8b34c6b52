/*
 * Tests the main window's conversion list through the real windows: adding files by the "Add"
 * dialog, the right-press menu and dropped files, removing and moving rows, and the output numbers
 * rows receive. initTestCase makes the clips once in a temporary folder that every test shares.
 * Each test opens its own windows with kSettings, so output numbers start at 30000 in every test.
 * The callbacks handed to ModalWindows answer or close the dialogs that a click opens while that
 * click is still running. Row contents are checked as whole texts built by RowText.
 */
#include "support/UiTestSupport.h"

#include "app/CodecHelpDialog.h"
#include "app/ConversionListView.h"
#include "app/MainWindow.h"

#include "platform/qt/FilterGraph.h"
#include "preview/TrimBar.h"

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

using pocketreel::RowStatus;
using pocketreel::test::AddAndRead;
using pocketreel::test::Child;
using pocketreel::test::ChooseFiles;
using pocketreel::test::ListOf;
using pocketreel::test::ModalWindows;
using pocketreel::test::ModelOf;
using pocketreel::test::PreviewControls;
using pocketreel::test::Q;
using pocketreel::test::RowText;
using pocketreel::test::RowTexts;
using pocketreel::test::SetStatus;
using pocketreel::test::ShownWindows;
using pocketreel::test::TempDir;
using pocketreel::test::WaitForLengths;

namespace {

// Starts output numbering at 30000: three added files become M4V30000 to M4V30002, and
// NextFileNumber then reads 30003.
const std::string kSettings = "PspNumber=30000\n";

// What the dialog lists in its folder under the chosen filter.
QStringList Listed(QFileDialog* dialog) {
    // The dialog's own file model lists what its filter lets through, so counting its rows under
    // the folder's index shows exactly what the user is offered.
    auto* model = dialog->findChild<QFileSystemModel*>();
    const QModelIndex folder = model->index(dialog->directory().absolutePath());
    QStringList names;
    for (int row = 0; row < model->rowCount(folder); ++row)
        names << model->index(row, 0, folder).data().toString();
    // Sorting makes the result independent of the order the model loads the files in. The sort is
    // case-sensitive, so "THIRD.MOV" ('T') comes before "broken.avi" ('b').
    names.sort();
    return names;
}

// Clicks one of the main window's buttons, found by its name.
void Click(const MainWindow& window, const char* button) {
    Child<QToolButton>(window, button)->click();
}

} // namespace

class ConversionListTest : public QObject {
    Q_OBJECT

private:
    // Made once in initTestCase and shared by every test; the file paths below all point into it.
    std::unique_ptr<TempDir> clips;
    std::string first, second, third, unreadable;

    QString Folder() const { return Q(clips->Path()); }

    // "Add" through its dialog; a codec help that shows is closed.
    void AddByDialog(MainWindow& window, const QStringList& names, int* helpWindows = nullptr) {
        ModalWindows modal([&](QWidget* shown) {
            if (auto* dialog = qobject_cast<QFileDialog*>(shown)) {
                ChooseFiles(dialog, Folder(), names);
            } else if (auto* help = qobject_cast<CodecHelpDialog*>(shown)) {
                if (helpWindows != nullptr)
                    ++*helpWindows;
                Child<QPushButton>(*help, "closeButton")->click();
            }
        });
        Click(window, "addButton");
        // Rows get their lengths after the dialog closes, so checks on lengths must wait for this.
        QVERIFY(WaitForLengths(window));
    }

    static QString Output(MainWindow& window, int number) {
        // Plain concatenation of the output folder and the numbered name; for example, number
        // 30001 gives the folder followed by "M4V30001.MP4".
        return Q(window.settings().OutputFolder) + QStringLiteral("M4V%1.MP4").arg(number);
    }

private slots:
    void initTestCase() {
        clips = std::make_unique<TempDir>();
        first = clips->File("first.avi");
        second = clips->File("second.avi");
        // The clip is written under a lowercase name and then renamed. The file on disk ends up
        // with the capital extension that the dialog test expects to be offered.
        const std::string third_lower = clips->File("third.mov");
        third = clips->File("THIRD.MOV");
        unreadable = clips->File("broken.avi");
        QVERIFY(pocketreel::test::MakeClip(first, {.seconds = 2}));
        QVERIFY(pocketreel::test::MakeClip(second, {.seconds = 5.9}));
        QVERIFY(pocketreel::test::MakeClip(third_lower, {.seconds = 3}));
        std::filesystem::rename(third_lower, third);
        // Not a real video, so opening it fails; used to bring up the codec help window.
        pocketreel::test::WriteFile(unreadable, "not a video");
        // Matches none of the dialog's filters, so the dialog leaves it out and a drop adds no row
        // for it.
        pocketreel::test::WriteFile(clips->File("notes.txt"), "not offered");
    }

    void threeFilesInOneAddBecomeNumberedRowsInOrder() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();

        QStringList offered;
        ModalWindows modal([&](QWidget* shownDialog) {
            auto* dialog = qobject_cast<QFileDialog*>(shownDialog);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
            QCOMPARE(dialog->nameFilters().constFirst(),
                     QStringLiteral("All Supported Vdeo Format (*.avi *.mpeg *.mpg *.asf *.mov "
                                    "*.wmv *.rmvb *.rm)"));
            QCOMPARE(dialog->nameFilters().constLast(), QStringLiteral("Real (*.rmvb *.rm)"));
            dialog->setDirectory(Folder());
            // The capital extension is offered too; the text file is not.
            QTRY_COMPARE(Listed(dialog).size(), 4);
            offered = Listed(dialog);
            ChooseFiles(dialog, Folder(),
                        {QStringLiteral("first.avi"), QStringLiteral("second.avi"),
                         QStringLiteral("THIRD.MOV")});
        });
        Click(window, "addButton");
        QVERIFY(WaitForLengths(window));

        QCOMPARE(offered, (QStringList{QStringLiteral("THIRD.MOV"), QStringLiteral("broken.avi"),
                                       QStringLiteral("first.avi"), QStringLiteral("second.avi")}));
        // Lengths are cut down to whole seconds, not rounded: the 5.9 s clip shows 00:00:05.
        const QStringList expected{
            RowText({first, "00:00:00", "00:00:02", Output(window, 30000).toStdString(), ""}),
            RowText({second, "00:00:00", "00:00:05", Output(window, 30001).toStdString(), ""}),
            RowText({third, "00:00:00", "00:00:03", Output(window, 30002).toStdString(), ""})};
        QCOMPARE(RowTexts(window), expected);
        QCOMPARE(window.settings().NextFileNumber, 30003);
        // The last row added becomes the selected one, and the preview loads it.
        QCOMPARE(ListOf(window)->selectedRow(), 2);
        // The trim bar spans the third file from end to end and takes the mouse.
        const PreviewControls preview(window);
        QCOMPARE(preview.trimBar->beginMarkerX(), 0);
        QCOMPARE(preview.trimBar->endMarkerX(), 281 - 16);
        QCOMPARE(preview.trimBar->endText(), QStringLiteral("00:00:03"));
        QVERIFY(preview.trimBar->isInteractive());
        QCOMPARE(preview.timeLabel->text(), QStringLiteral("00:00:00 / 00:00:03"));
        QVERIFY(preview.placeholder->isHidden());
        QCOMPARE(preview.graph->GetState(), pocketreel::GraphState::gsPaused);
    }

    void unopenableFileShowsTheCodecHelpAndStillBecomesARow() {
        ShownWindows shown(kSettings);
        MainWindow& window = shown.Main();
        int helpWindows = 0;
        AddByDialog(window, {QStringLiteral("broken.avi"), QStringLiteral("first.avi")},
                    &helpWindows);

        // Only broken.avi fails to open, so exactly one help window appears. Its row still takes
        // number 30000 and shows a length of zero.
        QCOMPARE(helpWindows, 1);
        const QStringList expected{
            RowText({unreadable, "00:00:00", "00:00:00", Output(window, 30000).toStdString(), ""}),
            RowText({first, "00:00:00", "00:00:02", Output(window, 30001).toStdString(), ""})};
        QCOMPARE(RowTexts(window), expected);
    }

    // A named pipe would hang the preview and the encoders: it is refused at once with its
    // reason, and the other file of the same "Add" still becomes a row.
    void aPipeIsRefusedAtOnceWithItsReasonAndTheOtherFilesAreAdded() {
        ShownWindows shown(kSettings);
        MainWindow& window = shown.Main();
        const std::string pipe = clips->File("stream.avi");
        // mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
        QStringList refusals;
        ModalWindows modal([&](QWidget* shownWindow) {
            auto* box = qobject_cast<QMessageBox*>(shownWindow);
            QVERIFY(box != nullptr);
            refusals << box->windowTitle() + QStringLiteral(": ") + box->text();
            box->accept();
        });
        QVERIFY(AddAndRead(window, {Q(pipe), Q(first)}));
        // Removed at once, so the shared folder again holds only the files initTestCase made.
        std::filesystem::remove(pipe);

        QCOMPARE(refusals, QStringList{QStringLiteral("Error: ") + Q(pipe) +
                                       QStringLiteral(" is a named pipe, not a video file")});
        QCOMPARE(RowTexts(window), QStringList{RowText({first, "00:00:00", "00:00:02",
                                                        Output(window, 30000).toStdString(), ""})});
    }

    void numbersAreNeverGivenBackAndMovedRowsKeepAllValues() {
        ShownWindows shown(kSettings);
        MainWindow& window = shown.Main();
        ConversionListView* list = ListOf(window);
        const PreviewControls preview(window);
        QVERIFY(AddAndRead(window, {Q(first), Q(second), Q(third)}));

        // Removing the selected row leaves nothing selected, which stops the preview graph and
        // brings back the placeholder.
        list->selectRow(1);
        Click(window, "removeButton");
        QCOMPARE(ModelOf(window)->rowCount(), 2);
        QCOMPARE(list->selectedRow(), -1);
        QVERIFY(!preview.graph->Active());
        QVERIFY(!preview.placeholder->isHidden());

        // With nothing selected, the list commands change nothing.
        const QStringList afterRemove = RowTexts(window);
        for (const char* command : {"removeButton", "upButton", "downButton"})
            Click(window, command);
        QCOMPARE(RowTexts(window), afterRemove);

        // The new row gets 30003, not the 30001 freed by the removed row: a number once given is
        // not reused.
        QVERIFY(AddAndRead(window, {Q(first)}));
        QCOMPARE(Q(ModelOf(window)->row(2).Output), Output(window, 30003));

        // A moved row takes its status along; the time label stays as it was.
        SetStatus(window, 0, RowStatus::Done);
        const QString top = RowText(ModelOf(window)->row(0));
        const QString label = preview.timeLabel->text();
        list->selectRow(0);
        // Trace with three rows: up at row 0 stays at 0, down twice reaches 2, down at the last
        // row stays at 2, and up lands on 1.
        Click(window, "upButton"); // the first row does not move up
        QCOMPARE(RowText(ModelOf(window)->row(0)), top);
        QCOMPARE(list->selectedRow(), 0);
        Click(window, "downButton");
        Click(window, "downButton");
        QCOMPARE(RowText(ModelOf(window)->row(2)), top);
        QCOMPARE(list->selectedRow(), 2);
        Click(window, "downButton"); // the last row does not move down
        Click(window, "upButton");
        QCOMPARE(RowText(ModelOf(window)->row(1)), top);
        QCOMPARE(list->selectedRow(), 1);
        QCOMPARE(preview.timeLabel->text(), label);
        QCOMPARE(ModelOf(window)->rowCount(), 3);
    }

    void rightPressMenuAndDroppedFilesRunTheListCommands() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        ConversionListView* list = ListOf(window);
        auto* menu = Child<QMenu>(window, "listMenu");
        auto* removeAction = Child<QAction>(window, "removeAction");
        auto* addAction = Child<QAction>(window, "addAction");
        QVERIFY(AddAndRead(window, {Q(first), Q(second)}));

        // Pressing at the centre of the first row aims the menu at that row.
        const QPoint press = list->visualRect(list->model()->index(0, 0)).center();
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, press);
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->pos(), list->viewport()->mapToGlobal(press));
        QCOMPARE(menu->actions(), (QList<QAction*>{removeAction, addAction}));
        // Triggered while the menu is open, so it acts on the pressed row. That removes first.avi
        // and leaves second.avi with number 30001.
        removeAction->trigger();
        menu->hide();
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, press);
        QCOMPARE(RowTexts(window), QStringList{RowText({second, "00:00:00", "00:00:05",
                                                        Output(window, 30001).toStdString(), ""})});

        {
            // Rejecting the dialog must add nothing: the row count stays at 1.
            ModalWindows cancel([](QWidget* shownDialog) {
                QVERIFY(qobject_cast<QFileDialog*>(shownDialog) != nullptr);
                qobject_cast<QDialog*>(shownDialog)->reject();
            });
            addAction->trigger();
            QCOMPARE(cancel.Count(), 1);
        }
        QCOMPARE(ModelOf(window)->rowCount(), 1);

        // A file manager proposing a move still gets a copy: the sources stay where they are.
        QMimeData data;
        // The list ends with three rows: notes.txt is skipped, third.mov takes 30002 because 30000
        // and 30001 were used in this window, and first.avi follows it.
        data.setUrls({QUrl::fromLocalFile(Q(third)),
                      QUrl::fromLocalFile(Folder() + QStringLiteral("/notes.txt")),
                      QUrl::fromLocalFile(Q(first))});
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(press, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(press), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        // The drop is accepted as a copy even though a move was also offered.
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QTRY_COMPARE(ModelOf(window)->rowCount(), 3);
        QVERIFY(WaitForLengths(window));
        QCOMPARE(Q(ModelOf(window)->row(1).Source), Q(third));
        QCOMPARE(Q(ModelOf(window)->row(1).Output), Output(window, 30002));
        QCOMPARE(Q(ModelOf(window)->row(2).Source), Q(first));
        // As with "Add", the last added row is selected and its preview replaces the placeholder.
        QCOMPARE(list->selectedRow(), 2);
        QVERIFY(PreviewControls(window).placeholder->isHidden());
    }
};

POCKETREEL_UI_TEST_MAIN(ConversionListTest)

#include "ConversionListTest.moc"
