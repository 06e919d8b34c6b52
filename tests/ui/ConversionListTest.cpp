#include "support/UiTestSupport.h"

#include "app/ConversionList.h"
#include "app/ErrorUnit.h"
#include "app/Unit1.h"

#include "platform/qt/FilterGraph.h"
#include "preview/MovieCtrl.h"

#include <QAction>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string>

using pocketreel::test::ChooseFiles;
using pocketreel::test::ModalWindows;
using pocketreel::test::RowText;
using pocketreel::test::RowTexts;
using pocketreel::test::ShownWindows;
using pocketreel::test::TempDir;

namespace {

const std::string kSettings = "PspNumber=30000\n";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// What the dialog lists in its folder under the chosen filter.
QStringList Listed(QFileDialog* dialog) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    const QModelIndex folder = model->index(dialog->directory().absolutePath());
    QStringList names;
    for (int row = 0; row < model->rowCount(folder); ++row)
        names << model->index(row, 0, folder).data().toString();
    names.sort();
    return names;
}

} // namespace

class ConversionListTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> clips;
    std::string first, second, third, unreadable;

    QString Folder() const { return Q(clips->Path()); }

    // "Add" through its dialog; an error window that shows is closed.
    void AddByDialog(TForm1& form, const QStringList& names, int* errorWindows = nullptr) {
        ModalWindows modal([&](QWidget* window) {
            if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
                ChooseFiles(dialog, Folder(), names);
            } else if (auto* error = qobject_cast<TErrorForm*>(window)) {
                if (errorWindows != nullptr)
                    ++*errorWindows;
                error->spSkinButton2->click();
            }
        });
        form.spSkinButton3->click();
    }

    static QString Output(TForm1& form, int number) {
        return Q(form.Settings().OutputFolder) + QStringLiteral("M4V%1.MP4").arg(number);
    }

private slots:
    void initTestCase() {
        clips = std::make_unique<TempDir>();
        first = clips->File("first.avi");
        second = clips->File("second.avi");
        const std::string third_lower = clips->File("third.mov");
        third = clips->File("THIRD.MOV");
        unreadable = clips->File("broken.avi");
        QVERIFY(pocketreel::test::MakeClip(first, {.seconds = 2}));
        QVERIFY(pocketreel::test::MakeClip(second, {.seconds = 5.9}));
        QVERIFY(pocketreel::test::MakeClip(third_lower, {.seconds = 3}));
        std::filesystem::rename(third_lower, third);
        pocketreel::test::WriteFile(unreadable, "not a video");
        pocketreel::test::WriteFile(clips->File("notes.txt"), "not offered");
    }

    void threeFilesInOneAddBecomeNumberedRowsInOrder() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        TForm1& form = shown.Form();

        QStringList offered;
        ModalWindows modal([&](QWidget* window) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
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
        form.spSkinButton3->click();

        QCOMPARE(offered, (QStringList{QStringLiteral("THIRD.MOV"), QStringLiteral("broken.avi"),
                                       QStringLiteral("first.avi"), QStringLiteral("second.avi")}));
        const QStringList expected{
            RowText({first, "00:00:00", "00:00:02", Output(form, 30000).toStdString(), ""}),
            RowText({second, "00:00:00", "00:00:05", Output(form, 30001).toStdString(), ""}),
            RowText({third, "00:00:00", "00:00:03", Output(form, 30002).toStdString(), ""})};
        QCOMPARE(RowTexts(form.ListView1), expected);
        QCOMPARE(form.Settings().NextFileNumber, 30003);
        QCOMPARE(ConversionList::SelectedRow(form.ListView1), 2);
        // The trim bar spans the third file from end to end and takes the mouse.
        QCOMPARE(form.MovieCtrl1->FirstX(), 0);
        QCOMPARE(form.MovieCtrl1->EndX(), 281 - 16);
        QCOMPARE(form.MovieCtrl1->GetEndTime(), QStringLiteral("00:00:03"));
        QVERIFY(form.MovieCtrl1->Enabled());
        QCOMPARE(form.spSkinStdLabel1->text(), QStringLiteral("00:00:00 / 00:00:03"));
        QVERIFY(form.Image1->isHidden());
        QCOMPARE(form.FilterGraph1->GetState(), pocketreel::GraphState::gsPaused);
    }

    void unopenableFileShowsTheErrorWindowAndStillBecomesARow() {
        ShownWindows shown(kSettings);
        TForm1& form = shown.Form();
        int errorWindows = 0;
        AddByDialog(form, {QStringLiteral("broken.avi"), QStringLiteral("first.avi")},
                    &errorWindows);

        QCOMPARE(errorWindows, 1);
        const QStringList expected{
            RowText({unreadable, "00:00:00", "00:00:00", Output(form, 30000).toStdString(), ""}),
            RowText({first, "00:00:00", "00:00:02", Output(form, 30001).toStdString(), ""})};
        QCOMPARE(RowTexts(form.ListView1), expected);
    }

    void numbersAreNeverGivenBackAndMovedRowsKeepAllValues() {
        ShownWindows shown(kSettings);
        TForm1& form = shown.Form();
        QTreeWidget* list = form.ListView1;
        form.AddFiles({Q(first), Q(second), Q(third)});

        ConversionList::SelectRow(list, 1);
        form.spSkinButton4->click();
        QCOMPARE(ConversionList::RowCount(list), 2);
        QCOMPARE(ConversionList::SelectedRow(list), -1);
        QVERIFY(!form.FilterGraph1->Active());
        QVERIFY(!form.Image1->isHidden());

        // With nothing selected, the list commands change nothing.
        const QStringList afterRemove = RowTexts(list);
        for (QToolButton* command : {form.spSkinButton4, form.spSkinButton5, form.spSkinButton6})
            command->click();
        QCOMPARE(RowTexts(list), afterRemove);

        form.AddFiles({Q(first)});
        QCOMPARE(Q(ConversionList::ReadRow(list, 2).Output), Output(form, 30003));

        // A moved row takes its status along; the time label stays as it was.
        ConversionList::SetStatus(list, 0, "Done");
        const QString top = RowText(ConversionList::ReadRow(list, 0));
        const QString label = form.spSkinStdLabel1->text();
        ConversionList::SelectRow(list, 0);
        form.spSkinButton5->click(); // the first row does not move up
        QCOMPARE(RowText(ConversionList::ReadRow(list, 0)), top);
        QCOMPARE(ConversionList::SelectedRow(list), 0);
        form.spSkinButton6->click();
        form.spSkinButton6->click();
        QCOMPARE(RowText(ConversionList::ReadRow(list, 2)), top);
        QCOMPARE(ConversionList::SelectedRow(list), 2);
        form.spSkinButton6->click(); // the last row does not move down
        form.spSkinButton5->click();
        QCOMPARE(RowText(ConversionList::ReadRow(list, 1)), top);
        QCOMPARE(ConversionList::SelectedRow(list), 1);
        QCOMPARE(form.spSkinStdLabel1->text(), label);
        QCOMPARE(ConversionList::RowCount(list), 3);
    }

    void rightPressMenuAndDroppedFilesRunTheListCommands() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        TForm1& form = shown.Form();
        QTreeWidget* list = form.ListView1;
        form.AddFiles({Q(first), Q(second)});

        const QPoint press = list->visualItemRect(list->topLevelItem(0)).center();
        QTest::mousePress(list->viewport(), Qt::RightButton, {}, press);
        QVERIFY(form.PopupMenu1->isVisible());
        QCOMPARE(form.PopupMenu1->pos(), list->viewport()->mapToGlobal(press));
        QCOMPARE(form.PopupMenu1->actions(), (QList<QAction*>{form.Delete1, form.Add1}));
        form.Delete1->trigger();
        form.PopupMenu1->hide();
        QTest::mouseRelease(list->viewport(), Qt::RightButton, {}, press);
        QCOMPARE(RowTexts(list), QStringList{RowText({second, "00:00:00", "00:00:05",
                                                      Output(form, 30001).toStdString(), ""})});

        {
            ModalWindows cancel([](QWidget* window) {
                QVERIFY(qobject_cast<QFileDialog*>(window) != nullptr);
                qobject_cast<QDialog*>(window)->reject();
            });
            form.Add1->trigger();
            QCOMPARE(cancel.Count(), 1);
        }
        QCOMPARE(ConversionList::RowCount(list), 1);

        // A file manager proposing a move still gets a copy: the sources stay where they are.
        QMimeData data;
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
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QTRY_COMPARE(ConversionList::RowCount(list), 3);
        QCOMPARE(Q(ConversionList::ReadRow(list, 1).Source), Q(third));
        QCOMPARE(Q(ConversionList::ReadRow(list, 1).Output), Output(form, 30002));
        QCOMPARE(Q(ConversionList::ReadRow(list, 2).Source), Q(first));
        QCOMPARE(ConversionList::SelectedRow(list), 2);
        QVERIFY(form.Image1->isHidden());
    }
};

POCKETREEL_UI_TEST_MAIN(ConversionListTest)

#include "ConversionListTest.moc"
