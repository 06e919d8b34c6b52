#include "support/UiTestSupport.h"

#include "app/ConversionList.h"
#include "app/Unit1.h"

#include "platform/qt/FilterGraph.h"
#include "preview/MovieCtrl.h"

#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using pocketreel::GraphState;
using pocketreel::kUnitsPerSecond;
using pocketreel::test::ClickRow;
using pocketreel::test::ModalWindows;
using pocketreel::test::RowTexts;
using pocketreel::test::ShownWindows;
using pocketreel::test::TempDir;

namespace {

const std::string kSettings = "PspNumber=1\n";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Takes the play head by its middle, moves it a little to the right and lets it go.
void DragPlayHead(TMovieCtrl* bar) {
    const QPoint from(bar->PlayX() + 4, 10);
    pocketreel::test::DragWithMouse(bar, from, from + QPoint(1, 0));
}

} // namespace

class PreviewPlayerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> clips;
    std::string tenMinutes, fourSeconds;

private slots:
    void initTestCase() {
        clips = std::make_unique<TempDir>();
        tenMinutes = clips->File("ten-minutes.avi");
        fourSeconds = clips->File("four-seconds.avi");
        // Tiny and one frame a second, so ten minutes of video take a fraction of a second.
        QVERIFY(pocketreel::test::MakeClip(
            tenMinutes, {.seconds = 600, .width = 64, .height = 48, .rate = "1", .audio = false}));
        QVERIFY(pocketreel::test::MakeClip(fourSeconds, {.seconds = 4}));
    }

    void aClickLoadsTheRowPausedAtItsBeginAndADragRewritesItsSpan() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        TForm1& form = shown.Form();
        QTreeWidget* list = form.ListView1;
        form.AddFiles({Q(tenMinutes)});
        ConversionList::SetBeginTime(list, 0, "00:00:11");
        const QStringList rows = RowTexts(list);

        ClickRow(form, 0);
        QCOMPARE(form.FilterGraph1->GetState(), GraphState::gsPaused);
        QVERIFY(std::llabs(form.FilterGraph1->GetCurrentPosition() - 11 * kUnitsPerSecond) <=
                kUnitsPerSecond);
        QCOMPARE(form.MovieCtrl1->FirstX(), 4);
        QCOMPARE(form.spSkinStdLabel1->text(), QStringLiteral("00:00:11 / 00:10:00"));
        QCOMPARE(RowTexts(list), rows);

        // The pixel grid gives 2.5 s a pixel: the begin marker at 4 px reads 10 s.
        DragPlayHead(form.MovieCtrl1);
        const pocketreel::ConversionJob row = ConversionList::ReadRow(list, 0);
        QCOMPARE(Q(row.BeginTime), QStringLiteral("00:00:10"));
        QCOMPARE(Q(row.EndTime), QStringLiteral("00:10:00"));
        QCOMPARE(form.FilterGraph1->GetState(), GraphState::gsPaused);
    }

    void thePlayButtonRestartsTheSpanOnceItHasPlayedToItsEnd() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        TForm1& form = shown.Form();
        form.AddFiles({Q(fourSeconds)});
        ConversionList::SetEndTime(form.ListView1, 0, "00:00:02");
        ClickRow(form, 0);

        form.spSkinButton7->click();
        QCOMPARE(form.FilterGraph1->GetState(), GraphState::gsPlaying);
        QTRY_COMPARE_WITH_TIMEOUT(form.MovieCtrl1->GetTickCount(), QStringLiteral("00:00:02"),
                                  10000);
        QCOMPARE(form.MovieCtrl1->GetEndTime(), QStringLiteral("00:00:02"));

        form.spSkinButton7->click();
        // Back on the begin marker, running again.
        QCOMPARE(form.spSkinStdLabel1->text(), QStringLiteral("00:00:00 / 00:00:04"));
        QCOMPARE(form.MovieCtrl1->PlayX(), form.MovieCtrl1->FirstX() + 16);
        QCOMPARE(form.FilterGraph1->GetState(), GraphState::gsPlaying);

        form.spSkinButton8->click();
        QCOMPARE(form.FilterGraph1->GetState(), GraphState::gsPaused);
    }

    void aRowWhoseFileIsGoneShowsTheErrorAndTheProgramGoesOn() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        TForm1& form = shown.Form();
        const std::string gone = clips->File("gone.avi");
        std::filesystem::copy_file(fourSeconds, gone);
        form.AddFiles({Q(gone), Q(fourSeconds)});
        std::filesystem::remove(gone);
        const QString label = form.spSkinStdLabel1->text();
        const int endX = form.MovieCtrl1->EndX();

        QString shownText;
        {
            ModalWindows modal([&](QWidget* window) {
                auto* box = qobject_cast<QMessageBox*>(window);
                QVERIFY(box != nullptr);
                shownText = box->text();
                box->accept();
            });
            ClickRow(form, 0);
            QCOMPARE(modal.Count(), 1);
        }
        QVERIFY2(shownText.contains(Q(gone)), qPrintable(shownText));
        QVERIFY(form.FilterGraph1->Active());
        QCOMPARE(form.FilterGraph1->GetState(), GraphState::gsUninitialized);
        QVERIFY(form.Image1->isHidden());
        QCOMPARE(form.spSkinStdLabel1->text(), label);
        QCOMPARE(form.MovieCtrl1->EndX(), endX);

        ClickRow(form, 1);
        QCOMPARE(form.FilterGraph1->GetState(), GraphState::gsPaused);
        QCOMPARE(form.spSkinStdLabel1->text(), QStringLiteral("00:00:00 / 00:00:04"));
    }

    void anEmptyPreviewIgnoresThePlayButtonAndDrags() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        TForm1& form = shown.Form();
        QTreeWidget* list = form.ListView1;
        form.AddFiles({Q(fourSeconds), Q(tenMinutes)});
        form.spSkinButton4->click();

        // After "Remove" a row can still be chosen with the keyboard, without a load.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(ConversionList::SelectedRow(list), 0);
        const QStringList rows = RowTexts(list);

        form.spSkinButton7->click();
        form.spSkinButton8->click();
        DragPlayHead(form.MovieCtrl1);
        QCOMPARE(form.FilterGraph1->GetState(), GraphState::gsUninitialized);
        QCOMPARE(RowTexts(list), rows);
        QVERIFY(!form.Image1->isHidden());
    }
};

POCKETREEL_UI_TEST_MAIN(PreviewPlayerTest)

#include "PreviewPlayerTest.moc"
