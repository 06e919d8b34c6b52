/*
 * Drives the main window's preview through its real widgets. Each test opens its own windows with
 * the same settings text, adds clips and clicks a row. It then reads the filter graph's state and
 * position, the trim bar's marker and play head pixels and the time label. The clips are made once
 * in initTestCase and shared by all tests. Row texts and times are read back through RowTexts and
 * ValuesOf, to tell whether the preview wrote to the list or left it alone. A row must be added
 * and read before a click can load it.
 */
#include "support/UiTestSupport.h"

#include "TurnedVideo.h"

#include "app/ConversionListView.h"
#include "app/MainWindow.h"

#include "platform/qt/FilterGraph.h"
#include "platform/qt/VideoWindow.h"
#include "preview/TrimBar.h"

#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolButton>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using pocketreel::GraphState;
using pocketreel::kUnitsPerSecond;
using pocketreel::test::Child;
using pocketreel::test::ClickRow;
using pocketreel::test::ListOf;
using pocketreel::test::ModalWindows;
using pocketreel::test::PreviewControls;
using pocketreel::test::Q;
using pocketreel::test::RowTexts;
using pocketreel::test::ShownWindows;
using pocketreel::test::TempDir;
using pocketreel::test::ValuesOf;

namespace {

// The settings text each test hands to ShownWindows before any window shows.
const std::string kSettings = "PspNumber=1\n";

// Takes the play head by its middle, moves it a little to the right and lets it go.
void DragPlayHead(TrimBar* bar) {
    // A one-pixel move is enough for the bar to treat it as a drag. In the first test, that drag
    // alone writes the begin marker's pixel time back to the row.
    const QPoint from(bar->playHeadX() + 4, 10);
    pocketreel::test::DragWithMouse(bar, from, from + QPoint(1, 0));
}

} // namespace

// Each slot builds its own ShownWindows, so nothing but the clips carries from one test to the
// next.
class PreviewPlayerTest : public QObject {
    Q_OBJECT

private:
    // Owns the folder that holds the clips for the whole run.
    std::unique_ptr<TempDir> clips;
    // Paths inside clips, filled in by initTestCase before any test slot runs.
    std::string tenMinutes, fourSeconds;

private slots:
    void initTestCase() {
        clips = std::make_unique<TempDir>();
        tenMinutes = clips->File("ten-minutes.avi");
        fourSeconds = clips->File("four-seconds.avi");
        // Tiny and one frame a second, so ten minutes of video take a fraction of a second.
        QVERIFY(pocketreel::test::MakeClip(
            tenMinutes, {.seconds = 600, .width = 64, .height = 48, .rate = "1", .audio = false}));
        // Only the length is set; the tests read it back as 00:00:04.
        QVERIFY(pocketreel::test::MakeClip(fourSeconds, {.seconds = 4}));
    }

    void aClickLoadsTheRowPausedAtItsBeginAndADragRewritesItsSpan() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        const PreviewControls preview(window);
        QVERIFY(pocketreel::test::AddAndRead(window, {Q(tenMinutes)}));
        // Moves only the begin to 11 s and keeps the end the clip already had.
        pocketreel::test::SetSpan(window, 0, "00:00:11", ValuesOf(window, 0).EndTime);
        const QStringList rows = RowTexts(window);

        ClickRow(window, 0);
        QCOMPARE(preview.graph->GetState(), GraphState::gsPaused);
        // A whole second either way is allowed, which is one frame of this one-frame-a-second
        // clip.
        QVERIFY(std::llabs(preview.graph->GetCurrentPosition() - 11 * kUnitsPerSecond) <=
                kUnitsPerSecond);
        // At 2.5 s a pixel, 11 s falls at 4.4 px, so the marker stands on pixel 4.
        QCOMPARE(preview.trimBar->beginMarkerX(), 4);
        QCOMPARE(preview.timeLabel->text(), QStringLiteral("00:00:11 / 00:10:00"));
        // Loading the row for preview must not change any row's text.
        QCOMPARE(RowTexts(window), rows);

        // The pixel grid gives 2.5 s a pixel: the begin marker at 4 px reads 10 s.
        DragPlayHead(preview.trimBar);
        // The drag writes back the marker's pixel time, 4 px × 2.5 s = 10 s, and not the 11 s
        // typed in. The end stays at 600 s.
        const pocketreel::test::RowValues row = ValuesOf(window, 0);
        QCOMPARE(Q(row.BeginTime), QStringLiteral("00:00:10"));
        QCOMPARE(Q(row.EndTime), QStringLiteral("00:10:00"));
        QCOMPARE(preview.graph->GetState(), GraphState::gsPaused);
    }

    void thePlayButtonRestartsTheSpanOnceItHasPlayedToItsEnd() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        const PreviewControls preview(window);
        QVERIFY(pocketreel::test::AddAndRead(window, {Q(fourSeconds)}));
        // Keeps the begin and cuts the end to 2 s, so playing stops halfway through the 4 s clip.
        pocketreel::test::SetSpan(window, 0, ValuesOf(window, 0).BeginTime, "00:00:02");
        ClickRow(window, 0);

        preview.playButton->click();
        QCOMPARE(preview.graph->GetState(), GraphState::gsPlaying);
        // Waits up to 10 s of real playback for the play head to read the span's end.
        QTRY_COMPARE_WITH_TIMEOUT(preview.trimBar->positionText(), QStringLiteral("00:00:02"),
                                  10000);
        // Reaching the end leaves the end marker where it was.
        QCOMPARE(preview.trimBar->endText(), QStringLiteral("00:00:02"));

        preview.playButton->click();
        // Back on the begin marker, running again.
        QCOMPARE(preview.timeLabel->text(), QStringLiteral("00:00:00 / 00:00:04"));
        // At the span's start the play head stands 16 pixels right of the begin marker's x. The
        // zero-length test below uses the same offset.
        QCOMPARE(preview.trimBar->playHeadX(), preview.trimBar->beginMarkerX() + 16);
        QCOMPARE(preview.graph->GetState(), GraphState::gsPlaying);

        preview.pauseButton->click();
        QCOMPARE(preview.graph->GetState(), GraphState::gsPaused);
    }

    // The begin marker let go on the end marker gives a span of no length; Play stays there.
    void aZeroLengthSpanStaysAtItsMarkerOnPlay() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        const PreviewControls preview(window);
        TrimBar* bar = preview.trimBar;
        QVERIFY(pocketreel::test::AddAndRead(window, {Q(fourSeconds)}));
        ClickRow(window, 0);
        // 60 pixels a second: the end marker at 145 px reads 2 s; the begin marker goes as far
        // right as it can, a play head's width before it.
        pocketreel::test::DragWithMouse(bar, {bar->endMarkerX() + 8, 10}, {145 + 8, 10});
        // Dragging to 200 px asks for more than the bar allows; the next line checks where it is
        // held.
        pocketreel::test::DragWithMouse(bar, {bar->beginMarkerX() + 8, 10}, {200, 10});
        // 145 - 16 - 9 = 120 px, and 120 px at 60 pixels a second still reads 2 s, so begin and
        // end match.
        QCOMPARE(bar->beginMarkerX(), 145 - 16 - 9);
        QCOMPARE(Q(ValuesOf(window, 0).BeginTime), QStringLiteral("00:00:02"));
        QCOMPARE(Q(ValuesOf(window, 0).EndTime), QStringLiteral("00:00:02"));

        preview.playButton->click();
        // A second of wall time, so a playing span would have moved well past the 1/25 s allowed
        // below.
        QTest::qWait(1000);
        QVERIFY(std::llabs(preview.graph->GetCurrentPosition() - 2 * kUnitsPerSecond) <=
                kUnitsPerSecond / 25);
        QCOMPARE(preview.timeLabel->text(), QStringLiteral("00:00:02 / 00:00:04"));
        // The graph reports playing even though the position does not move.
        QCOMPARE(preview.graph->GetState(), GraphState::gsPlaying);
    }

    void aRowWhoseFileIsGoneShowsTheErrorAndTheProgramGoesOn() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        const PreviewControls preview(window);
        const std::string gone = clips->File("gone.avi");
        // The copy exists while AddAndRead reads the row and is removed right after. The later
        // click then loads a file that is no longer there.
        std::filesystem::copy_file(fourSeconds, gone);
        QVERIFY(pocketreel::test::AddAndRead(window, {Q(gone), Q(fourSeconds)}));
        std::filesystem::remove(gone);
        // Label and end marker are taken before the failing click, so the test can show the click
        // leaves them unchanged.
        const QString label = preview.timeLabel->text();
        const int endX = preview.trimBar->endMarkerX();

        QString shownText;
        {
            // Handles each modal window shown while in scope. Accepting the box lets ClickRow
            // return. The block closes the handler before the checks that follow.
            ModalWindows modal([&](QWidget* shownWindow) {
                auto* box = qobject_cast<QMessageBox*>(shownWindow);
                QVERIFY(box != nullptr);
                shownText = box->text();
                box->accept();
            });
            ClickRow(window, 0);
            QCOMPARE(modal.Count(), 1);
        }
        QVERIFY2(shownText.contains(Q(gone)), qPrintable(shownText));
        // The graph stays active but holds nothing loaded, and the placeholder stays hidden.
        QVERIFY(preview.graph->Active());
        QCOMPARE(preview.graph->GetState(), GraphState::gsUninitialized);
        QVERIFY(preview.placeholder->isHidden());
        QCOMPARE(preview.timeLabel->text(), label);
        QCOMPARE(preview.trimBar->endMarkerX(), endX);

        // The next row loads normally, so one failed load does not block later ones.
        ClickRow(window, 1);
        QCOMPARE(preview.graph->GetState(), GraphState::gsPaused);
        QCOMPARE(preview.timeLabel->text(), QStringLiteral("00:00:00 / 00:00:04"));
    }

    // A phone stores a portrait video lying on its side and says in the file how to turn it.
    // Such a video is added without a complaint, and its row shows it upright, turned as the
    // conversion turns it, in the middle of the dark grey surface.
    void aPhoneVideoIsAddedAndShownUpright() {
        const std::string phone = clips->File("phone.mov");
        QVERIFY(pocketreel::test::MakeTurnedVideo(phone, 90));
        // The expected colours come from the file itself, before any window is open.
        const QString upright = Q(pocketreel::test::UprightQuarterColours(phone));
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        auto* video = Child<pocketreel::VideoWindow>(window, "videoWindow");
        {
            // Any window that shows is closed; a count of zero means no complaint was shown.
            ModalWindows modal([](QWidget* shownWindow) { shownWindow->close(); });
            window.addFiles({Q(phone)});
            QCOMPARE(modal.Count(), 0);
        }
        // The row's length is read after addFiles returns, so the check waits for it.
        QTRY_COMPARE(Q(ValuesOf(window, 0).EndTime), QStringLiteral("00:00:02"));

        ClickRow(window, 0);
        QCOMPARE(PreviewControls(window).graph->GetState(), GraphState::gsPaused);
        // 360 x 640 upright, fitted into the surface's 383 x 241.
        QCOMPARE(video->LastFrame().size(), QSize(135, 241));
        QTRY_COMPARE(Q(pocketreel::test::QuarterColoursOf(video->LastFrame())), upright);
        const QImage seen = video->grab().toImage();
        const QColor surface = pocketreel::VideoWindow::BackgroundColor();
        // Centred in 383 px, the 135 px picture covers about x 124 to 259. Points 40 and 342
        // therefore show the surface, and 191 shows the picture.
        QCOMPARE(QColor(seen.pixel(40, 120)), surface);
        QCOMPARE(QColor(seen.pixel(342, 120)), surface);
        QVERIFY(QColor(seen.pixel(191, 120)) != surface);
    }

    void anEmptyPreviewIgnoresThePlayButtonAndDrags() {
        ShownWindows shown(kSettings);
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        ConversionListView* list = ListOf(window);
        const PreviewControls preview(window);
        QVERIFY(pocketreel::test::AddAndRead(window, {Q(fourSeconds), Q(tenMinutes)}));
        // Clicked with nothing selected yet, right after the two rows are read.
        Child<QToolButton>(window, "removeButton")->click();

        // After "Remove" a row can still be chosen with the keyboard, without a load.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectedRow(), 0);
        const QStringList rows = RowTexts(window);

        // Play, Pause and a drag, each with nothing loaded.
        preview.playButton->click();
        preview.pauseButton->click();
        DragPlayHead(preview.trimBar);
        // All three were ignored: the graph is still uninitialized, no row changed and the
        // placeholder still shows.
        QCOMPARE(preview.graph->GetState(), GraphState::gsUninitialized);
        QCOMPARE(RowTexts(window), rows);
        QVERIFY(!preview.placeholder->isHidden());
    }
};

POCKETREEL_UI_TEST_MAIN(PreviewPlayerTest)

#include "PreviewPlayerTest.moc"
