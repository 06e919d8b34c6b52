#include "RecordingGraph.h"
#include "support/UiTestSupport.h"

#include "core/Errors.h"
#include "preview/MovieCtrl.h"
#include "preview/TrimBarPictures.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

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
class ReleasableMovieCtrl : public TMovieCtrl {
public:
    using TMovieCtrl::mouseReleaseEvent;
    using TMovieCtrl::TMovieCtrl;
};

} // namespace

class MovieCtrlTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QWidget> host;
    ReleasableMovieCtrl* ctrl = nullptr;
    RecordingGraph graph;

    void Press(int x) { QTest::mousePress(ctrl, Qt::LeftButton, {}, QPoint(x, kPointerY)); }
    void Release(int x) { QTest::mouseRelease(ctrl, Qt::LeftButton, {}, QPoint(x, kPointerY)); }
    // A move with the left button held; QTest::mouseMove carries no buttons.
    void DragTo(int x) {
        const QPointF local(x, kPointerY);
        QMouseEvent move(QEvent::MouseMove, local, ctrl->mapToGlobal(local), Qt::NoButton,
                         Qt::LeftButton, {});
        QCoreApplication::sendEvent(ctrl, &move);
    }
    void Drag(int from, int to) {
        Press(from);
        DragTo(to);
        Release(to);
    }
    void ExpectPositions(int firstX, int endX, int playX) {
        QCOMPARE(ctrl->FirstX(), firstX);
        QCOMPARE(ctrl->EndX(), endX);
        QCOMPARE(ctrl->PlayX(), playX);
    }
    // Signals go into the graph's call list, so one list shows the order of everything.
    void RecordSignals() {
        connect(ctrl, &TMovieCtrl::OnRelease, this, [this](TMovieCtrl* sender) {
            QCOMPARE(sender, ctrl);
            graph.calls.push_back("OnRelease " + std::to_string(ctrl->PlayX()));
        });
        connect(ctrl, &TMovieCtrl::OnPlay, this, [this](TMovieCtrl* sender, const QString& time) {
            QCOMPARE(sender, ctrl);
            graph.calls.push_back("OnPlay " + time.toStdString());
        });
    }
    using Calls = std::vector<std::string>;

private slots:
    void init() {
        graph = RecordingGraph();
        graph.duration = kTenMinutes;
        host = std::make_unique<QWidget>();
        host->resize(500, 100);
        ctrl = new ReleasableMovieCtrl(host.get());
        ctrl->setGeometry(106, 28, kWidth, 30);
        LoadTrimBarPictures(*ctrl);
        ctrl->SetFilterGraph(&graph);
        ctrl->Init();
        ctrl->writeenable(true);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host.get()));
        RecordSignals();
    }

    void cleanup() { host.reset(); }

    void HeightComesFromTheBackgroundPicture() {
        TMovieCtrl bar(host.get());
        bar.setGeometry(0, 0, kWidth, 30);
        LoadTrimBarPictures(bar);
        QCOMPARE(bar.height(), 30);
        bar.Init();
        QCOMPARE(bar.height(), 20);
        QCOMPARE(bar.Cute1().size(), QSize(16, 20));
        QCOMPARE(bar.Cute2().size(), QSize(16, 20));
        QCOMPARE(bar.CuteBar().size(), QSize(7, 20));
        QCOMPARE(bar.CuteBack().size(), QSize(10, 20));
        QCOMPARE(bar.CutePlay().size(), QSize(9, 20));
        QCOMPARE(ctrl->height(), 20);
    }

    void StartsDisabledWithTimerOffAndResetsToTheEnds() {
        TMovieCtrl bar;
        QVERIFY(!bar.Enabled());
        QVERIFY(!bar.PlayTimerActive());
        QCOMPARE(bar.Interval(), 500);
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(ctrl->GetTotalTime(), QStringLiteral("00:10:00"));
        QCOMPARE(ctrl->GetFirstTime(), QStringLiteral("00:00:00"));
        QCOMPARE(ctrl->GetEndTime(), QStringLiteral("00:10:00"));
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
        ctrl->SetFirstAndEndTime(QStringLiteral("00:02:30"), QStringLiteral("00:05:00"));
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
        QVERIFY(ctrl->PlayTimerActive());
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
            QMouseEvent move(QEvent::MouseMove, local, ctrl->mapToGlobal(local), Qt::NoButton, held,
                             {});
            QCoreApplication::sendEvent(ctrl, &move);
        }
        ExpectPositions(0, kLastEndX, 16);
        Release(270);
    }

    void DisabledBarIgnoresTheMouseAndFiresNothing() {
        ctrl->writeenable(false);
        Press(5);
        QVERIFY(!ctrl->PlayTimerActive());
        ctrl->Rfresh();
        graph.calls.clear();
        Press(5);
        QVERIFY(ctrl->PlayTimerActive());
        DragTo(100);
        Release(100);
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(graph.calls, Calls{});
    }

    void ReleasingTheEndMarkerSeeksToTheEndOfTheSpan() {
        graph.state = GraphState::gsStopped;
        Press(270);
        QVERIFY(!ctrl->PlayTimerActive());
        DragTo(200);
        Release(200);
        // End marker at 195: the span ends 170 of 240 pixels into ten minutes, 425 s.
        ExpectPositions(0, 195, 195 - 9);
        const Calls expected{"OnRelease 16",   "Pause", "SetPositions 4250000000 4250000000",
                             "Stop",           "Play",  "Pause",
                             "OnPlay 00:07:05"};
        QCOMPARE(graph.calls, expected);
        QVERIFY(ctrl->PlayTimerActive());
        QCOMPARE(ctrl->GetEndTime(), QStringLiteral("00:07:05"));
    }

    void ReleasingThePlayHeadSeeksWhereItWasDropped() {
        graph.state = GraphState::gsPlaying;
        Drag(20, 41); // play head from 16 to 37: 21 pixels, 52.5 s
        ExpectPositions(0, kLastEndX, 37);
        const Calls expected{"OnRelease 37",   "Pause", "SetPositions 525000000 6000000000",
                             "Stop",           "Play",  "Pause",
                             "OnPlay 00:00:52"};
        QCOMPARE(graph.calls, expected);
    }

    void ReleaseWithoutAVideoSkipsTheSeek() {
        graph.state = GraphState::gsUninitialized;
        Drag(5, 50);
        ExpectPositions(45, kLastEndX, 61);
        QCOMPARE(graph.calls, Calls{"OnRelease 16"});
        QVERIFY(ctrl->PlayTimerActive());

        ctrl->SetFilterGraph(nullptr);
        graph.calls.clear();
        Drag(50, 60);
        ExpectPositions(55, kLastEndX, 71);
        QCOMPARE(graph.calls, Calls{"OnRelease 61"});
        QCOMPARE(ctrl->GetTotalTime(), QStringLiteral("00:00:00"));
    }

    void FailedSeekStillEndsTheDrag() {
        graph.onSetPositions = [] { throw std::runtime_error("seek refused"); };
        Press(270);
        DragTo(200);
        const QPointF local(200, kPointerY);
        QMouseEvent release(QEvent::MouseButtonRelease, local, ctrl->mapToGlobal(local),
                            Qt::LeftButton, Qt::NoButton, {});
        pocketreel::test::MessageBoxText shown;
        ctrl->mouseReleaseEvent(&release);
        QCOMPARE(shown.text, QStringLiteral("seek refused"));
        QVERIFY(ctrl->PlayTimerActive());
        QCOMPARE(graph.calls, Calls{"OnRelease 16"});
        // The grab is gone: a later move changes nothing and a release seeks nothing.
        DragTo(100);
        Release(100);
        ExpectPositions(0, 195, 186);
        QCOMPARE(graph.calls, Calls{"OnRelease 16"});
    }

    void SetFirstAndEndTimeSeeksToTheExactTimes() {
        ctrl->Rfresh();
        graph.calls.clear();
        ctrl->SetFirstAndEndTime(QStringLiteral("00:00:11"), QStringLiteral("00:10:00"));
        ExpectPositions(4, kLastEndX, 20);
        QVERIFY(!ctrl->PlayTimerActive());
        QCOMPARE(ctrl->GetFirstTime(), QStringLiteral("00:00:10"));
        QCOMPARE(ctrl->GetEndTime(), QStringLiteral("00:10:00"));
        const Calls expected{"SetPositions 110000000 6000000000", "Stop", "Play", "Pause",
                             "OnPlay 00:00:11"};
        QCOMPARE(graph.calls, expected);
    }

    void MalformedTimeChangesNothingButTheTimer() {
        ctrl->Rfresh();
        graph.calls.clear();
        QVERIFY_THROWS_EXCEPTION(
            pocketreel::ConvertError,
            ctrl->SetFirstAndEndTime(QStringLiteral("00:00:11"), QStringLiteral("1:02:03")));
        QVERIFY(!ctrl->PlayTimerActive());
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(graph.calls, Calls{});
    }

    void VideoUnderASecondKeepsTheMarkersAtTheEnds() {
        graph.duration = kUnitsPerSecond / 2;
        ctrl->SetFirstAndEndTime(QStringLiteral("00:00:00"), QStringLiteral("00:00:00"));
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(ctrl->GetTotalTime(), QStringLiteral("00:00:00"));
        QCOMPARE(ctrl->GetEndTime(), QStringLiteral("00:00:00"));
        graph.calls.clear();
        Drag(270, 200);
        QCOMPARE(graph.calls[1], std::string("SetPositions 0 0"));
        QCOMPARE(ctrl->GetEndTime(), QStringLiteral("00:00:00"));
    }

    void RfreshAndTimerReportTheGraphPosition() {
        graph.state = GraphState::gsPlaying;
        graph.position = 300 * kUnitsPerSecond;
        ctrl->Rfresh();
        QVERIFY(ctrl->PlayTimerActive());
        ExpectPositions(0, kLastEndX, 16);
        QCOMPARE(graph.calls, Calls{"OnPlay 00:05:00"});
        QTRY_COMPARE(ctrl->PlayX(), 16 + 120);
        QCOMPARE(graph.calls.back(), std::string("OnPlay 00:05:00"));

        graph.state = GraphState::gsStopped;
        graph.position = 600 * kUnitsPerSecond;
        QTest::qWait(1100); // two ticks on a stopped graph leave the play head alone
        QCOMPARE(ctrl->PlayX(), 16 + 120);
    }

    void PercentagesPlaceAndReadThePlayHead() {
        ctrl->SetPlayIndex(50);
        QCOMPARE(ctrl->PlayX(), 16 + 120);
        QCOMPARE(ctrl->GetPlayIndex(), 50.0);
        QCOMPARE(ctrl->GetFstIndex(), 0.0);
        QCOMPARE(ctrl->GetEndIndex(), 100.0);
    }

    void LaterPicturesPaintOverEarlierOnes() {
        ctrl->SetPlayIndex(105); // play head 268..276 over the end marker 265..280
        const QImage shot = ctrl->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shot.size(), QSize(kWidth, 20));
        QCOMPARE(shot.pixel(272, kPointerY), ctrl->CutePlay().pixel(4, kPointerY));
        QCOMPARE(shot.pixel(266, kPointerY), ctrl->Cute2().pixel(1, kPointerY));
        QCOMPARE(shot.pixel(3, kPointerY), ctrl->Cute1().pixel(3, kPointerY));
        QCOMPARE(shot.pixel(150, kPointerY), ctrl->CuteBar().pixel(3, kPointerY));
    }

    void PicturesAfterTheFirstPutTheMarkersBackAtTheEnds() {
        ctrl->SetFirstAndEndTime(QStringLiteral("00:02:30"), QStringLiteral("00:05:00"));
        ctrl->writePic1(ctrl->Cute1());
        ExpectPositions(60, 145, 76);
        ctrl->writePic3(ctrl->CuteBar());
        ExpectPositions(0, kLastEndX, 76);
    }
};

QTEST_MAIN(MovieCtrlTest)
#include "MovieCtrlTest.moc"
