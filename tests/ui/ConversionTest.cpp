#include "ConversionDriver.h"
#include "TestSupport.h"

#include "app/AppWindows.h"
#include "app/ConversionListView.h"
#include "app/MainWindow.h"
#include "convert/ProgressDialog.h"
#include "support/UiTestSupport.h"

#include "FileText.h"
#include "RowCommand.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

using pocketreel::ConversionJob;
using pocketreel::test::Child;
using pocketreel::test::FireTimer;
using pocketreel::test::FollowUps;
using pocketreel::test::MessageBoxCloser;
using pocketreel::test::Poller;
using pocketreel::test::TempDir;

namespace {

constexpr int kWorkerEndMs = 15000;

// Processes whose command line names path: the encoders working on the test's files.
int ProcessesMentioning(const std::string& path) {
    const std::string ownPid = std::to_string(QCoreApplication::applicationPid());
    int count = 0;
    // Processes come and go while the folder is read; nothing here may throw.
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name == ownPid || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry->path() / "cmdline", std::ios::binary);
        const std::string cmdline{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
        if (cmdline.find(path) != std::string::npos)
            ++count;
    }
    return count;
}

// The time a file was last written; the oldest possible time when it is missing.
std::filesystem::file_time_type WrittenAt(const std::string& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(path, error);
    return error ? std::filesystem::file_time_type::min() : time;
}

std::string Field(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto found = probe.find(key);
    return found == probe.end() ? "<missing " + key + ">" : found->second;
}

// A PSP video of the list's settings and its 160x120 thumbnail, as ffprobe sees them.
void VerifyPspVideoWithThumbnail(const std::string& output) {
    const auto video = pocketreel::test::Probe(output);
    QCOMPARE(Field(video, "format.tags.major_brand"), std::string("MSNV"));
    QCOMPARE(Field(video, "video.codec_name"), std::string("mpeg4"));
    QCOMPARE(Field(video, "video.width"), std::string("320"));
    QCOMPARE(Field(video, "video.height"), std::string("240"));
    QCOMPARE(Field(video, "audio.codec_name"), std::string("aac"));
    const auto thumbnail = pocketreel::test::Probe(pocketreel::ThumbnailPath(output));
    QCOMPARE(Field(thumbnail, "video.codec_name"), std::string("mjpeg"));
    QCOMPARE(Field(thumbnail, "video.width"), std::string("160"));
    QCOMPARE(Field(thumbnail, "video.height"), std::string("120"));
}

} // namespace

class ConversionTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> temp;
    std::unique_ptr<AppWindows> windows;
    std::string programFolder;
    std::string outputFolder;
    std::string traceFile;

    MainWindow& Main() const { return *windows->mainWindow; }
    ProgressDialog& Progress() const { return *windows->progressDialog; }
    ConversionListView& List() const { return *pocketreel::test::ListOf(Main()); }
    std::string Status(int row) const { return List().status(row); }

    void PressConvert() const { Child<QToolButton>(Main(), "convertButton")->click(); }

    std::string Clip(const std::string& name, pocketreel::test::ClipOptions options = {}) {
        const std::string path = temp->File(name);
        if (!pocketreel::test::MakeClip(path, options))
            return {};
        return path;
    }

    // A source whose encode runs long enough to be cancelled midway.
    std::string LongClip() {
        return Clip("long.avi", {.seconds = 60, .width = 640, .height = 360});
    }

    // Presses the progress window's "Cancel" once an encoder is at work on outputPath.
    std::unique_ptr<Poller> CancelWhenEncoding(const std::string& outputPath) {
        return std::make_unique<Poller>([this, outputPath] {
            if (!Progress().isVisible() || ProcessesMentioning(outputPath) == 0)
                return false;
            Child<QPushButton>(Progress(), "cancelButton")->click();
            return true;
        });
    }

    ConversionJob AddRow(const std::string& source, const std::string& endTime,
                         const std::string& outputName) {
        const ConversionJob job{source, "00:00:00", endTime, outputFolder + outputName, ""};
        List().appendJob(job);
        return job;
    }

    // The line the trace holds for a row of this test's settings (Low Quality: 150 and 16
    // kbit/s, mono; 320x240 at 14.985 frames a second; volume 100) that starts at 00:00:00,
    // lasts span and writes videoName.MP4 and videoName.THM into the output folder.
    std::string TraceLine(const std::string& source, const std::string& span,
                          const std::string& videoName) const {
        const std::string encoder = programFolder + "/msavcoder.exe";
        return "cmd /c " + encoder + " -i \"" + source +
               "\"  -vcodec xvid -vsync -async  -aspect 16:9 -ss 00:00:00 -t " + span +
               " -s 320x240  -r 14.985  -ac 1  -b 150k  -ab 16k  -vol 100  -title "
               "\"Pelmorin-Soft\"  -ar 24000  -acodec aac  -f psp  -y \"" +
               outputFolder + videoName + ".MP4\" && " + encoder + " -i \"" + source +
               "\"  -y -f image2 -vframes 1 -an  -s 160x120 -ss 00:00:00 \"" + outputFolder +
               videoName + ".THM\"\r\n";
    }

    std::string Trace() const { return pocketreel::ReadWholeFile(traceFile).value_or(""); }

    FollowUps ConvertToTheEnd(const std::function<void()>& onTick = {}) {
        return pocketreel::test::ConvertToTheEnd(*windows, onTick);
    }

private slots:
    void init() {
        temp = std::make_unique<TempDir>();
        programFolder = std::filesystem::path(pocketreel::test::BinPath("msavcoder.exe"))
                            .parent_path()
                            .string();
        outputFolder = temp->File("out/");
        traceFile = temp->File("aaa.txt");
        const AppPaths paths{programFolder, temp->File("Config.ini"), outputFolder, traceFile,
                             temp->Path()};
        windows = std::make_unique<AppWindows>(CreateAppWindows(paths));
        pocketreel::EncodingSettings& settings = Main().settings();
        settings.ProfileIndex = 0;
        pocketreel::ApplyQualityPreset(settings, 0);
        settings.ResolutionIndex = 0;
        settings.FrameRateIndex = 0;
        settings.Volume = 100;
        QCOMPARE(settings.OutputFolder, outputFolder);
    }

    void cleanup() {
        windows.reset();
        temp.reset();
    }

    void convertOnAnEmptyListShowsTheMessageAndStartsNothing() {
        MessageBoxCloser boxes;
        PressConvert();
        QCOMPARE(boxes.Shown().size(), std::size_t{1});
        QCOMPARE(boxes.Shown()[0].title, QStringLiteral("Error"));
        QCOMPARE(boxes.Shown()[0].text, QStringLiteral("Please add video files to list"));
        QCOMPARE(boxes.Shown()[0].icon, QMessageBox::Warning);
        QVERIFY(!Main().isConverting());
        QVERIFY(!Progress().isVisible());
        QVERIFY(!std::filesystem::exists(traceFile));
    }

    void twoRowsAreConvertedTracedAndCompletedOnce() {
        const ConversionJob first = AddRow(Clip("first.avi"), "00:00:03", "M4V1.MP4");
        const ConversionJob second = AddRow(Clip("second clip.mov"), "00:00:02", "M4V2.MP4");
        MessageBoxCloser boxes;
        // The row shows "Progressing" as its encoder starts; its trace follows at once.
        std::string traceWhileFirstRuns;
        const FollowUps offered = ConvertToTheEnd([&] {
            if (Status(0) == "Progressing" && traceWhileFirstRuns.empty())
                traceWhileFirstRuns = Trace();
        });

        QCOMPARE(Status(0), std::string("Done"));
        QCOMPARE(Status(1), std::string("Done"));
        VerifyPspVideoWithThumbnail(first.Output);
        VerifyPspVideoWithThumbnail(second.Output);
        QCOMPARE(boxes.Shown().size(), std::size_t{1});
        QCOMPARE(boxes.Shown()[0].title, QStringLiteral("Note"));
        QCOMPARE(boxes.Shown()[0].text, QStringLiteral("Completed"));
        QCOMPARE(boxes.Shown()[0].icon, QMessageBox::Warning);
        QCOMPARE(offered.cancelButton, QStringLiteral("Close"));
        QVERIFY(offered.openFolder);
        QVERIFY(offered.copyToPsp);
        QVERIFY(!Progress().isVisible());
        QCOMPARE(Progress().gaugeValue(), 1000);
        QCOMPARE(traceWhileFirstRuns, TraceLine(first.Source, "00:00:03", "M4V1"));
        QCOMPARE(Trace(), TraceLine(second.Source, "00:00:02", "M4V2"));
    }

    void convertingTheSameListAgainClearsStatusesAndOverwritesOutputs() {
        const ConversionJob first = AddRow(Clip("first.avi"), "00:00:02", "M4V1.MP4");
        const ConversionJob second = AddRow(Clip("second.avi"), "00:00:02", "M4V2.MP4");
        MessageBoxCloser boxes;
        ConvertToTheEnd();
        QCOMPARE(Status(1), std::string("Done"));
        const auto firstWritten = WrittenAt(first.Output);
        const auto secondWritten = WrittenAt(second.Output);

        std::vector<std::string> secondRowStatusAtStart;
        ConvertToTheEnd([&] {
            if (secondRowStatusAtStart.empty())
                secondRowStatusAtStart.push_back(Status(1));
        });
        QCOMPARE(secondRowStatusAtStart, std::vector<std::string>{""});
        QCOMPARE(Status(0), std::string("Done"));
        QCOMPARE(Status(1), std::string("Done"));
        QVERIFY(WrittenAt(first.Output) > firstWritten);
        QVERIFY(WrittenAt(second.Output) > secondWritten);
        VerifyPspVideoWithThumbnail(first.Output);
        VerifyPspVideoWithThumbnail(second.Output);
        QCOMPARE(boxes.CountStartingWith(QStringLiteral("Completed")), 2);
    }

    void aRowThatIsNoVideoFailsVisiblyAndTheNextStillConverts() {
        const std::string broken = temp->File("broken.avi");
        pocketreel::test::WriteFile(broken, "this is no video\n");
        const ConversionJob failing = AddRow(broken, "00:00:02", "M4V1.MP4");
        const ConversionJob good = AddRow(Clip("good.avi"), "00:00:02", "M4V2.MP4");
        MessageBoxCloser boxes;
        ConvertToTheEnd();

        QCOMPARE(Status(0), std::string("Failed"));
        QCOMPARE(Status(1), std::string("Done"));
        QVERIFY(!std::filesystem::exists(failing.Output));
        QVERIFY(!std::filesystem::exists(pocketreel::ThumbnailPath(failing.Output)));
        VerifyPspVideoWithThumbnail(good.Output);
        QCOMPARE(boxes.Shown().size(), std::size_t{1});
        QCOMPARE(boxes.Shown()[0].text,
                 QStringLiteral("Completed. 1 of 2 files failed: broken.avi"));
        // The failed row stays marked after the note is gone; the good one is not.
        QVERIFY(!List().topLevelItem(0)->icon(ConversionListView::SourceColumn).isNull());
        QVERIFY(List().topLevelItem(1)->icon(ConversionListView::SourceColumn).isNull());
    }

    void cancelDuringTheFirstRowEndsTheChainAndTheWorker() {
        const ConversionJob first = AddRow(LongClip(), "00:01:00", "M4V1.MP4");
        const ConversionJob second = AddRow(Clip("second.avi"), "00:00:02", "M4V2.MP4");
        const ConversionJob third = AddRow(Clip("third.avi"), "00:00:02", "M4V3.MP4");
        MessageBoxCloser boxes;
        const auto cancel = CancelWhenEncoding(first.Output);
        PressConvert();

        QVERIFY(!Progress().isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!Main().isConverting(), kWorkerEndMs);
        // What the worker reported last reaches the window queued.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(Status(0), std::string("Abort"));
        QCOMPARE(Status(1), std::string(""));
        QCOMPARE(Status(2), std::string(""));
        QCOMPARE(boxes.CountStartingWith(QStringLiteral("Completed")), 0);
        QCOMPARE(ProcessesMentioning(outputFolder), 0);
        // Nothing of the cut row is left in the output folder, not even a temporary file.
        std::error_code error;
        QVERIFY(std::filesystem::is_empty(outputFolder, error));
        QVERIFY(!error);
    }

    void aNewConvertWaitsForACancelledWorkerStillFinishing() {
        const ConversionJob first = AddRow(LongClip(), "00:00:20", "M4V1.MP4");
        MessageBoxCloser boxes;
        const auto cancel = CancelWhenEncoding(first.Output);
        PressConvert();
        // The cancelled row has not shown its end yet: its worker is still finishing.
        QCOMPARE(Status(0), std::string("Progressing"));

        // Right away "Convert" again. Had the cancelled worker gone on beside the new one, its
        // "Done" and "Abort" would show up while the new run converts the row.
        std::set<std::string> statusesSeen;
        const FollowUps offered = ConvertToTheEnd([&] { statusesSeen.insert(Status(0)); });
        QVERIFY(!statusesSeen.contains("Abort"));
        QCOMPARE(offered.cancelButton, QStringLiteral("Close"));
        QCOMPARE(Status(0), std::string("Done"));
        QCOMPARE(boxes.CountStartingWith(QStringLiteral("Completed")), 1);
        VerifyPspVideoWithThumbnail(first.Output);
    }

    void captionNamesTheRowAndTheTimerRaisesTheGauge() {
        AddRow("/v/clip.avi", "00:00:10", "M4V7.MP4");
        QTimer& timer = *Child<QTimer>(Main(), "progressTimer");
        const struct {
            int before;
            int after;
        } steps[] = {{0, 1}, {999, 1000}, {1000, 1000}};
        for (const auto& step : steps) {
            Progress().setGaugeValue(step.before);
            FireTimer(timer);
            QCOMPARE(Progress().gaugeValue(), step.after);
            QCOMPARE(Progress().windowTitle(), QStringLiteral("clip.avi >> M4V7.MP4"));
        }
        Progress().setGaugeValue(-5);
        QCOMPARE(Progress().gaugeValue(), 0);
    }
};

QTEST_MAIN(ConversionTest)
#include "ConversionTest.moc"
