#include "RecordingGraph.h"
#include "support/UiTestSupport.h"

#include "core/Errors.h"
#include "preview/TrimBar.h"
#include "preview/TrimBarPictures.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <memory>
#include <stdexcept>
#include <string>

using pocketreel::GraphState;
using pocketreel::kUnitsPerSecond;
using pocketreel::test::RecordingGraph;

namespace {

constexpr int kPointerY = 10;
constexpr std::int64_t kTenMinutes = 600 * kUnitsPerSecond;

// The main window's bar: 281 wide with its own pictures, markers 16, play head 9 wide.
constexpr int kWidth = 281;
constexpr int kLastEndX = kWidth - 16;
constexpr int kMarkerGap = 9;

// Takes a release straight into the control, so an error it passes on does not unwind
// through Qt's own event delivery, whose frames run no cleanups for exceptions.
class ReleasableTrimBar : public TrimBar {
public:
    using TrimBar::mouseReleaseEvent;
    using TrimBar::TrimBar;
};

} // namespace

class TrimBarTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> host;
    ReleasableTrimBar* bar = nullptr;
    RecordingGraph graph;

    void Press(int x) { QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(x, kPointerY)); }
    void Release(int x) { QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(x, kPointerY)); }
    // A move with the left button held; QTest::mouseMove carries no buttons.
    void DragTo(int x) {
        const QPointF local(x, kPointerY);
        QMouseEvent move(QEvent::MouseMove, local, bar->mapToGlobal(local), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(bar, &move);
    }
    void Drag(int from, int to) {
        Press(from);
        DragTo(to);
        Release(to);
    }
    void ExpectPositions(int beginX, int endX, int playX) {
        QCOMPARE(bar->beginMarkerX(), beginX);
        QCOMPARE(bar->endMarkerX(), endX);
        QCOMPARE(bar->playHeadX(), playX);
    }
    // Signals go into the graph's call list, so one list shows the order of everything.
    void RecordSignals() {
        connect(bar, &TrimBar::released, this, [this] {
            QCOMPARE(sender(), bar);
            graph.calls.push_back("released " + std::to_string(bar->playHeadX()));
        });
        connect(bar, &TrimBar::positionShown, this, [this](const QString& time) {
            QCOMPARE(sender(), bar);
            graph.calls.push_back("positionShown " + time.toStdString());
        });
    }
    using Calls = std::vector<std::string>;

private slots:
    void init() {
        graph = RecordingGraph();
        graph.duration = kTenMinutes;
        host = std::make_unique<QWidget>();
        host->resize(500, 100);
        bar = new ReleasableTrimBar(host.get());
        bar->setGeometry(106, 28, kWidth, 30);
        LoadTrimBarPictures(*bar);
        bar->setGraph(&graph);
        bar->reset();
        bar->setInteractive(true);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        RecordSignals();
    }

    void cleanup() { host.reset(); }

    void HeightComesFromTheBackgroundPicture() {
        TrimBar fresh(host.get());
        fresh.setGeometry(0, 0, kWidth, 30);
        LoadTrimBarPictures(fresh);
        QCOMPARE(fresh.height(), 30);
        fresh.reset();
        QCOMPARE(fresh.height(), 20);
        QCOMPARE(fresh.beginMarkerPicture().size(), QSize(16, 20));
        QCOMPARE(fresh.endMarkerPicture().size(), QSize(16, 20));
        QCOMPARE(fresh.spanPicture().size(), QSize(7, 20));
        QCOMPARE(fresh.backgroundPicture().size(), QSize(10, 20));
        QCOMPARE(fresh.playHeadPicture().size(), QSize(9, 20));
        QCOMPARE(bar->height(), 20);
    }

    void StartsNonInteractiveWithTimerOffAndResetsToTheEnds() {
        TrimBar fresh;
        QVERIFY(!fresh.isInteractive());
        QVERIFY(!fresh.isPlayTimerActive());
        QCOMPARE(fresh.interval(), 500);
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(bar->durationText(), QStringLiteral("00:10:00"));
        QCOMPARE(bar->beginText(), QStringLiteral("00:00:00"));
        QCOMPARE(bar->endText(), QStringLiteral("00:10:00"));
    }

    void BeginMarkerStopsAPlayHeadWidthBeforeTheEndMarkerAndAtZero() {
        Press(5);
        DragTo(280);
        ExpectPositions(kLastEndX - 16 - kMarkerGap, kLastEndX, 16);
        DragTo(2);
        ExpectPositions(0, kLastEndX, 16);
        DragTo(150);
        Release(150);
        ExpectPositions(145, kLastEndX, 161);
    }

    void EndMarkerStopsAtTheRightEdgeAndAPlayHeadWidthAfterTheBeginMarker() {
        Press(270);
        DragTo(100);
        ExpectPositions(0, 95, 16);
        DragTo(281);
        ExpectPositions(0, kLastEndX, 16);
        DragTo(0);
        ExpectPositions(0, 16 + kMarkerGap, 16);
        Release(0);
    }

    void RangeKeepsItsLengthAtBothEdges() {
        bar->setSpan(QStringLiteral("00:02:30"), QStringLiteral("00:05:00"));
        ExpectPositions(60, 145, 76);
        Press(100); // right of the play head, on the bar
        DragTo(10);
        ExpectPositions(0, 85, 76);
        DragTo(281);
        ExpectPositions(kLastEndX - 85, kLastEndX, 76);
        Release(281);
        ExpectPositions(kLastEndX - 85, kLastEndX, kLastEndX - 85 + 16);
    }

    void PlayHeadStaysBetweenTheMarkers() {
        Press(20);
        DragTo(200);
        ExpectPositions(0, kLastEndX, 196);
        DragTo(281);
        ExpectPositions(0, kLastEndX, kLastEndX - 9);
        DragTo(0);
        ExpectPositions(0, kLastEndX, 16);
        Release(0);
    }

    void PressOnAnEdgeColumnGrabsNothing_data() {
        QTest::addColumn<int>("x");
        QTest::newRow("first column of the begin marker") << 0;
        QTest::newRow("just past the begin marker, first column of the play head") << 16;
        QTest::newRow("just past the play head") << 25;
        QTest::newRow("first column of the end marker") << kLastEndX;
    }

    void PressOnAnEdgeColumnGrabsNothing() {
        QFETCH(int, x);
        Press(x);
        DragTo(140);
        ExpectPositions(0, kLastEndX, 16);
        Release(140);
        QCOMPARE(graph.calls, Calls{});
        QVERIFY(bar->isPlayTimerActive());
    }

    void PressJustPastAMovedEndMarkerGrabsNothing() {
        Drag(270, 200); // end marker now 195..210
        graph.calls.clear();
        Press(211);
        DragTo(100);
        ExpectPositions(0, 195, 186);
        Release(100);
        QCOMPARE(graph.calls, Calls{});
    }

    void MovesOutsideTheControlChangeNothing() {
        Press(270);
        DragTo(200);
        DragTo(-1);
        DragTo(kWidth + 1);
        DragTo(-500);
        ExpectPositions(0, 195, 16);
        Release(-1);
        ExpectPositions(0, 195, 186);
    }

    void MovesWithoutTheLeftButtonChangeNothing() {
        Press(270);
        for (const Qt::MouseButtons held :
             {Qt::MouseButtons(Qt::NoButton), Qt::MouseButtons(Qt::RightButton)}) {
            const QPointF local(150, kPointerY);
            QMouseEvent move(QEvent::MouseMove, local, bar->mapToGlobal(local), Qt::NoButton, held,
                             {});
            QCoreApplication::sendEvent(bar, &move);
        }
        ExpectPositions(0, kLastEndX, 16);
        Release(270);
    }

    void NonInteractiveBarIgnoresTheMouseAndFiresNothing() {
        bar->setInteractive(false);
        Press(5);
        QVERIFY(!bar->isPlayTimerActive());
        bar->rewindToBeginMarker();
        graph.calls.clear();
        Press(5);
        QVERIFY(bar->isPlayTimerActive());
        DragTo(100);
        Release(100);
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(graph.calls, Calls{});
    }

    void ReleasingTheEndMarkerSeeksToTheEndOfTheSpan() {
        graph.state = GraphState::gsStopped;
        Press(270);
        QVERIFY(!bar->isPlayTimerActive());
        DragTo(200);
        Release(200);
        // End marker at 195: the span ends 170 of 240 pixels into ten minutes, 425 s.
        ExpectPositions(0, 195, 195 - 9);
        const Calls expected{"released 16",
                             "Pause",
                             "SetPositions 4250000000 4250000000",
                             "Stop",
                             "Play",
                             "Pause",
                             "positionShown 00:07:05"};
        QCOMPARE(graph.calls, expected);
        QVERIFY(bar->isPlayTimerActive());
        QCOMPARE(bar->endText(), QStringLiteral("00:07:05"));
    }

    void ReleasingThePlayHeadSeeksWhereItWasDropped() {
        graph.state = GraphState::gsPlaying;
        Drag(20, 41); // play head from 16 to 37: 21 pixels, 52.5 s
        ExpectPositions(0, kLastEndX, 37);
        const Calls expected{"released 37",
                             "Pause",
                             "SetPositions 525000000 6000000000",
                             "Stop",
                             "Play",
                             "Pause",
                             "positionShown 00:00:52"};
        QCOMPARE(graph.calls, expected);
    }

    void ReleaseWithoutAVideoSkipsTheSeek() {
        graph.state = GraphState::gsUninitialized;
        Drag(5, 50);
        ExpectPositions(45, kLastEndX, 61);
        QCOMPARE(graph.calls, Calls{"released 16"});
        QVERIFY(bar->isPlayTimerActive());

        bar->setGraph(nullptr);
        graph.calls.clear();
        Drag(50, 60);
        ExpectPositions(55, kLastEndX, 71);
        QCOMPARE(graph.calls, Calls{"released 61"});
        QCOMPARE(bar->durationText(), QStringLiteral("00:00:00"));
    }

    void FailedSeekStillEndsTheDrag() {
        graph.onSetPositions = [] { throw std::runtime_error("seek refused"); };
        Press(270);
        DragTo(200);
        const QPointF local(200, kPointerY);
        QMouseEvent release(QEvent::MouseButtonRelease, local, bar->mapToGlobal(local),
                            Qt::LeftButton, Qt::NoButton, {});
        pocketreel::test::MessageBoxText shown;
        bar->mouseReleaseEvent(&release);
        QCOMPARE(shown.text, QStringLiteral("seek refused"));
        QVERIFY(bar->isPlayTimerActive());
        QCOMPARE(graph.calls, Calls{"released 16"});
        // The grab is gone: a later move changes nothing and a release seeks nothing.
        DragTo(100);
        Release(100);
        ExpectPositions(0, 195, 186);
        QCOMPARE(graph.calls, Calls{"released 16"});
    }

    void TakesTheFocusByClickAndTabWhileInteractive() {
        auto* before = new QPushButton(QStringLiteral("before"), host.get());
        before->show();
        QWidget::setTabOrder(before, bar);
        before->setFocus();
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(bar->hasFocus());
        // Reached with the keyboard, it shows a light frame over its pictures.
        const QColor frame = bar->palette().color(QPalette::Highlight).lighter(160);
        QCOMPARE(bar->grab().toImage().pixel(kWidth / 2, 0), frame.rgb());
        before->setFocus();
        Press(5);
        Release(5);
        QVERIFY(bar->hasFocus());

        bar->setInteractive(false);
        QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
        graph.calls.clear();
        QTest::keyClick(bar, Qt::Key_Right);
        QTest::keyClick(bar, Qt::Key_BracketRight);
        QCOMPARE(graph.calls, Calls{});
        ExpectPositions(0, kLastEndX, 16);
    }

    // Left and Right go a second at a time, Home and End to the markers, within the span,
    // and seek as a drag of the play head does, without writing the span back.
    void ArrowHomeAndEndMoveThePlayHeadWithinTheSpan() {
        bar->setSpan(QStringLiteral("00:02:30"), QStringLiteral("00:05:00"));
        ExpectPositions(60, 145, 76);
        bar->setFocus();
        graph.state = GraphState::gsPlaying;
        graph.calls.clear();
        QTest::keyClick(bar, Qt::Key_Right);
        const Calls oneSecondOn{"Pause", "SetPositions 1510000000 3000000000",
                                "Stop",  "Play",
                                "Pause", "positionShown 00:02:31"};
        QCOMPARE(graph.calls, oneSecondOn);
        QCOMPARE(bar->playHeadX(), 76);
        // Paused now; two seconds back end on the begin marker.
        graph.calls.clear();
        QTest::keyClick(bar, Qt::Key_Left);
        QTest::keyClick(bar, Qt::Key_Left);
        const Calls back{"SetPositions 1500000000 3000000000",
                         "Stop",
                         "Play",
                         "Pause",
                         "positionShown 00:02:30",
                         "SetPositions 1500000000 3000000000",
                         "Stop",
                         "Play",
                         "Pause",
                         "positionShown 00:02:30"};
        QCOMPARE(graph.calls, back);
        graph.calls.clear();
        QTest::keyClick(bar, Qt::Key_End);
        QCOMPARE(bar->playHeadX(), 145 - 9);
        QCOMPARE(graph.calls[0], std::string("SetPositions 3000000000 3000000000"));
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->playHeadX(), 145 - 9);
        QCOMPARE(graph.calls[5], std::string("SetPositions 3000000000 3000000000"));
        QTest::keyClick(bar, Qt::Key_Home);
        QCOMPARE(bar->playHeadX(), 76);
        QCOMPARE(graph.calls.back(), std::string("positionShown 00:02:30"));
        QVERIFY(std::none_of(graph.calls.begin(), graph.calls.end(), [](const std::string& call) {
            return call.rfind("released", 0) == 0;
        }));
    }

    // "]" and "[" let the end and the begin marker go at the play head, as drags do.
    void BracketsPutTheMarkersAtThePlayHead() {
        Drag(20, 116); // play head from 16 to 112: 240 s
        bar->setFocus();
        graph.calls.clear();
        QTest::keyClick(bar, Qt::Key_BracketRight);
        ExpectPositions(0, 112 + 9, 112);
        const Calls endAtPlayHead{"released 112", "SetPositions 2400000000 2400000000",
                                  "Stop",         "Play",
                                  "Pause",        "positionShown 00:04:00"};
        QCOMPARE(graph.calls, endAtPlayHead);
        QVERIFY(bar->isPlayTimerActive());

        QTest::keyClick(bar, Qt::Key_Left); // 239 s, the pixel at 111
        graph.calls.clear();
        QTest::keyClick(bar, Qt::Key_BracketLeft);
        ExpectPositions(111 - 16, 121, 111);
        QCOMPARE(graph.calls.front(), std::string("released 111"));
        QCOMPARE(graph.calls[1], std::string("SetPositions 2375000000 2400000000"));
        QCOMPARE(bar->beginText(), QStringLiteral("00:03:57"));
        QCOMPARE(bar->endText(), QStringLiteral("00:04:00"));
        // A begin marker cannot pass the end marker: it stops a play head's width before it.
        QTest::keyClick(bar, Qt::Key_End);
        QTest::keyClick(bar, Qt::Key_BracketLeft);
        ExpectPositions(121 - 16 - kMarkerGap, 121, 121 - kMarkerGap);
        QCOMPARE(bar->beginText(), bar->endText());
    }

    void SettingTheSpanSeeksToTheExactTimes() {
        bar->rewindToBeginMarker();
        graph.calls.clear();
        bar->setSpan(QStringLiteral("00:00:11"), QStringLiteral("00:10:00"));
        ExpectPositions(4, kLastEndX, 20);
        QVERIFY(!bar->isPlayTimerActive());
        QCOMPARE(bar->beginText(), QStringLiteral("00:00:10"));
        QCOMPARE(bar->endText(), QStringLiteral("00:10:00"));
        const Calls expected{"SetPositions 110000000 6000000000", "Stop", "Play", "Pause",
                             "positionShown 00:00:11"};
        QCOMPARE(graph.calls, expected);
    }

    void MalformedTimeChangesNothingButTheTimer() {
        bar->rewindToBeginMarker();
        graph.calls.clear();
        QVERIFY_THROWS_EXCEPTION(pocketreel::ConvertError, bar->setSpan(QStringLiteral("00:00:11"),
                                                                        QStringLiteral("1:02:03")));
        QVERIFY(!bar->isPlayTimerActive());
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(graph.calls, Calls{});
    }

    void VideoUnderASecondKeepsTheMarkersAtTheEnds() {
        graph.duration = kUnitsPerSecond / 2;
        bar->setSpan(QStringLiteral("00:00:00"), QStringLiteral("00:00:00"));
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(bar->durationText(), QStringLiteral("00:00:00"));
        QCOMPARE(bar->endText(), QStringLiteral("00:00:00"));
        graph.calls.clear();
        Drag(270, 200);
        QCOMPARE(graph.calls[1], std::string("SetPositions 0 0"));
        QCOMPARE(bar->endText(), QStringLiteral("00:00:00"));
    }

    void RewindAndTimerReportTheGraphPosition() {
        graph.state = GraphState::gsPlaying;
        graph.position = 300 * kUnitsPerSecond;
        bar->rewindToBeginMarker();
        QVERIFY(bar->isPlayTimerActive());
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(graph.calls, Calls{"positionShown 00:05:00"});
        QTRY_COMPARE(bar->playHeadX(), 16 + 120);
        QCOMPARE(graph.calls.back(), std::string("positionShown 00:05:00"));

        graph.state = GraphState::gsStopped;
        graph.position = 600 * kUnitsPerSecond;
        QTest::qWait(1100); // two ticks on a stopped graph leave the play head alone
        QCOMPARE(bar->playHeadX(), 16 + 120);
    }

    void PercentagesPlaceAndReadThePlayHead() {
        bar->setPlayHeadPercent(50);
        QCOMPARE(bar->playHeadX(), 16 + 120);
        QCOMPARE(bar->playHeadPercent(), 50.0);
        QCOMPARE(bar->beginPercent(), 0.0);
        QCOMPARE(bar->endPercent(), 100.0);
    }

    void LaterPicturesPaintOverEarlierOnes() {
        bar->setPlayHeadPercent(105); // play head 268..276 over the end marker 265..280
        const QImage shot = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(kWidth, 20));
        QCOMPARE(shot.pixel(272, kPointerY), bar->playHeadPicture().pixel(4, kPointerY));
        QCOMPARE(shot.pixel(266, kPointerY), bar->endMarkerPicture().pixel(1, kPointerY));
        QCOMPARE(shot.pixel(3, kPointerY), bar->beginMarkerPicture().pixel(3, kPointerY));
        QCOMPARE(shot.pixel(150, kPointerY), bar->spanPicture().pixel(3, kPointerY));
    }

    void PicturesAfterTheFirstPutTheMarkersBackAtTheEnds() {
        bar->setSpan(QStringLiteral("00:02:30"), QStringLiteral("00:05:00"));
        bar->setBeginMarkerPicture(bar->beginMarkerPicture());
        ExpectPositions(60, 145, 76);
        bar->setSpanPicture(bar->spanPicture());
        ExpectPositions(0, kLastEndX, 76);
    }
};

QTEST_MAIN(TrimBarTest)
#include "TrimBarTest.moc"
