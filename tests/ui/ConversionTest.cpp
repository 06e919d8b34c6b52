#include "ConversionDriver.h"
#include "TestSupport.h"

#include "app/AppWindows.h"
#include "app/ConversionListModel.h"
#include "app/MainWindow.h"
#include "convert/ConversionWorker.h"
#include "convert/ProgressDialog.h"
#include "support/UiTestSupport.h"

#include "FileText.h"
#include "Folders.h"
#include "Paths.h"
#include "PspTitle.h"
#include "RowCommand.h"
#include "SettingsFile.h"
#include "TimeText.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using pocketreel::ConversionJob;
using pocketreel::test::Child;
using pocketreel::test::FollowUps;
using pocketreel::test::MessageBoxCloser;
using pocketreel::test::Poller;
using pocketreel::test::TempDir;

namespace {

constexpr int kWorkerEndMs = 15000;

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
    std::string tempFolder; // where a RealMedia row's pre-pass writes

    MainWindow& Main() const { return *windows->mainWindow; }
    ProgressDialog& Progress() const { return *windows->progressDialog; }
    ConversionListModel& List() const { return *pocketreel::test::ModelOf(Main()); }
    // The row's status as a word: "" (waiting), "Running", "Done", "Failed", "Cancelled".
    std::string Status(int row) const {
        return pocketreel::test::StatusWord(List().row(row).Status);
    }
    // What the list shows in the row's first column for role.
    QVariant Shown(int row, int role) const {
        return pocketreel::test::Shown(Main(), row, ConversionListModel::SourceColumn, role);
    }

    // Whether the row writing outputPath shows that it runs (the worker's report of its start
    // reaches the window queued, possibly after its encoder is already seen running).
    bool RowShowsProgress(const std::string& outputPath) const {
        for (int row = 0; row < List().rowCount(); ++row) {
            if (List().row(row).Output == outputPath)
                return Status(row) == "Running";
        }
        return false;
    }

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

    // Presses the progress window's "Cancel" once the row writing outputPath shows that it
    // progresses and an encoder is at work on it. A held encoder is stopped first: it cannot
    // answer the cancel's SIGTERM and ends only with the SIGKILL after the runner's grace, so
    // its worker is certainly still finishing meanwhile.
    enum class Encoder { Running, Held };
    std::unique_ptr<Poller> CancelWhenEncoding(const std::string& outputPath,
                                               Encoder encoder = Encoder::Running) {
        return std::make_unique<Poller>([this, outputPath, encoder] {
            if (!Progress().isVisible() || !RowShowsProgress(outputPath))
                return false;
            const std::vector<int> encoders = pocketreel::test::ProcessesNaming(outputPath);
            if (encoders.empty())
                return false;
            if (encoder == Encoder::Held) {
                for (const int pid : encoders)
                    ::kill(pid, SIGSTOP);
            }
            Child<QPushButton>(Progress(), "cancelButton")->click();
            return true;
        });
    }

    ConversionJob AddRow(const std::string& source, const std::string& endTime,
                         const std::string& outputName) {
        pocketreel::ListRow row;
        row.Source = source;
        row.EndSeconds = pocketreel::TimeTextToSeconds(endTime);
        row.Output = outputFolder + outputName;
        List().adopt({row});
        return {row.Source, 0, *row.EndSeconds, row.Output};
    }

    // The line the trace holds for a row of this test's settings (Low Quality: 150 and 16
    // kbit/s, mono; 320x240 at 14.985 frames a second; volume 100) that starts at 00:00:00,
    // lasts span and writes videoName.MP4 and videoName.THM into the output folder.
    std::string TraceLine(const std::string& source, const std::string& span,
                          const std::string& videoName) const {
        const std::string encoder = programFolder + "/msavcoder.exe";
        return "cmd /c " + encoder + " -i \"" + source +
               "\"  -vcodec xvid -vsync -async  -aspect 16:9 -ss 00:00:00 -t " + span +
               " -s 320x240  -r 14.985  -ac 1  -b 150k  -ab 16k  -vol 100  -title \"" +
               pocketreel::PspTitle(source) + "\"  -ar 24000  -acodec aac  -f psp  -y \"" +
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
        tempFolder = temp->File("cache");
        const AppPaths paths{programFolder, temp->File("Config.ini"), outputFolder, traceFile,
                             tempFolder};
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

    // One row at a time, as on a machine with one core.
    void twoRowsAreConvertedTracedAndCompletedOnce() {
        Main().setParallelRows(1);
        const ConversionJob first = AddRow(Clip("first.avi"), "00:00:03", "M4V1.MP4");
        const ConversionJob second = AddRow(Clip("second clip.mov"), "00:00:02", "M4V2.MP4");
        MessageBoxCloser boxes;
        // The row shows "Running" as its encoder starts; its trace follows at once.
        std::string traceWhileFirstRuns;
        const FollowUps offered = ConvertToTheEnd([&] {
            if (Status(0) == "Running" && traceWhileFirstRuns.empty())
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

    // The second run clears every status first. It finds the second row's video in place:
    // that row fails saying so and the earlier video stays exactly as it was, while the first
    // row, whose video was taken away, converts again.
    void convertingTheSameListAgainNeverOverwritesAVideo() {
        Main().setParallelRows(1);
        const ConversionJob first = AddRow(Clip("first.avi"), "00:00:02", "M4V1.MP4");
        const ConversionJob second = AddRow(Clip("second.avi"), "00:00:02", "M4V2.MP4");
        MessageBoxCloser boxes;
        ConvertToTheEnd();
        QCOMPARE(Status(1), std::string("Done"));
        // The first row's video is gone, so it is made again; the second row is no longer
        // marked done, but a video holds its name.
        std::filesystem::remove(first.Output);
        std::filesystem::remove(pocketreel::ThumbnailPath(first.Output));
        pocketreel::test::SetStatus(Main(), 1, pocketreel::RowStatus::Waiting);
        const std::string secondVideo = pocketreel::test::ReadAll(second.Output);
        const std::string secondThumbnail =
            pocketreel::test::ReadAll(pocketreel::ThumbnailPath(second.Output));

        std::vector<std::string> secondRowStatusAtStart;
        ConvertToTheEnd([&] {
            if (secondRowStatusAtStart.empty())
                secondRowStatusAtStart.push_back(Status(1));
        });
        QCOMPARE(secondRowStatusAtStart, std::vector<std::string>{""});
        QCOMPARE(Status(0), std::string("Done"));
        QCOMPARE(Status(1), std::string("Failed"));
        VerifyPspVideoWithThumbnail(first.Output);
        const QString reason = QStringLiteral("output file %1 already exists")
                                   .arg(QString::fromStdString(second.Output));
        QCOMPARE(Shown(1, Qt::ToolTipRole).toString(), reason);
        QCOMPARE(pocketreel::test::ReadAll(second.Output), secondVideo);
        QCOMPARE(pocketreel::test::ReadAll(pocketreel::ThumbnailPath(second.Output)),
                 secondThumbnail);
        QCOMPARE(boxes.Shown().back().text,
                 QStringLiteral("Completed. 1 of 2 files failed:\nsecond.avi (") + reason +
                     QLatin1Char(')'));
    }

    // Convert and Cancel, again and again, two rows at once: the progress window comes every
    // time; a cancelled row is grey with "Cancelled" in its tooltip and leaves nothing at its
    // name; a row done by an earlier run is left as it is. A last Convert makes what is left.
    void convertAfterCancelConvertsWhatIsLeft() {
        Main().setParallelRows(2);
        const std::string source = Clip("clip.avi", {.seconds = 4});
        std::vector<ConversionJob> rows;
        for (int row = 1; row <= 4; ++row)
            rows.push_back(AddRow(source, "00:00:04", "M4V" + std::to_string(row) + ".MP4"));
        MessageBoxCloser boxes;
        std::map<int, ino_t> madeBefore; // row -> the video an earlier run made
        const auto videoOf = [&](int row) {
            struct stat info {};
            return ::stat(rows[std::size_t(row)].Output.c_str(), &info) == 0 ? info.st_ino : 0;
        };
        for (int cycle = 0; cycle < 20; ++cycle) {
            bool shown = false;
            // Every other cancel waits for an encoder at work; the others come at once.
            Poller cancel([&] {
                if (!Progress().isVisible())
                    return false;
                shown = true;
                if (cycle % 2 == 0 && Main().isConverting() &&
                    pocketreel::test::ProcessesNaming(outputFolder).empty())
                    return false;
                Child<QPushButton>(Progress(), "cancelButton")->click();
                return true;
            });
            PressConvert();
            QVERIFY2(shown, qPrintable(QStringLiteral("cycle %1").arg(cycle + 1)));
            QTRY_VERIFY_WITH_TIMEOUT(!Main().isConverting(), kWorkerEndMs);
            QCoreApplication::sendPostedEvents();
            for (int row = 0; row < 4; ++row) {
                const std::string status = Status(row);
                const QString tip = Shown(row, Qt::ToolTipRole).toString();
                if (status == "Done") {
                    QVERIFY(videoOf(row) != 0);
                    if (madeBefore.contains(row))
                        QCOMPARE(videoOf(row), madeBefore[row]);
                    madeBefore[row] = videoOf(row);
                } else {
                    QVERIFY2(status == "Cancelled" || status.empty(), status.c_str());
                    QCOMPARE(tip, status.empty() ? QString() : QStringLiteral("Cancelled"));
                    QVERIFY(!pocketreel::EntryExists(rows[std::size_t(row)].Output));
                    QVERIFY(!pocketreel::EntryExists(
                        pocketreel::ThumbnailPath(rows[std::size_t(row)].Output)));
                }
            }
        }
        ConvertToTheEnd();
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(Status(row), std::string("Done"));
            if (madeBefore.contains(row))
                QCOMPARE(videoOf(row), madeBefore[row]);
            VerifyPspVideoWithThumbnail(rows[std::size_t(row)].Output);
        }
        QCOMPARE(boxes.Shown().back().text, QStringLiteral("Completed"));
        QCOMPARE(pocketreel::test::NamesIn(outputFolder).size(), std::size_t(8));
    }

    void aRowThatIsNoVideoFailsVisiblyWithItsReasonAndTheOthersStillConvert() {
        Main().setParallelRows(1);
        const ConversionJob good = AddRow(Clip("good.avi"), "00:00:02", "M4V1.MP4");
        const std::string broken = temp->File("broken.avi");
        pocketreel::test::WriteFile(broken, "this is no video\n");
        const ConversionJob failing = AddRow(broken, "00:00:02", "M4V2.MP4");
        MessageBoxCloser boxes;
        ConvertToTheEnd();

        QCOMPARE(Status(0), std::string("Done"));
        QCOMPARE(Status(1), std::string("Failed"));
        VerifyPspVideoWithThumbnail(good.Output);
        QVERIFY(!std::filesystem::exists(failing.Output));
        QVERIFY(!std::filesystem::exists(pocketreel::ThumbnailPath(failing.Output)));
        // The front-end's own words: ffmpeg could not read the file.
        const QString reason = Shown(1, Qt::ToolTipRole).toString();
        QVERIFY2(reason.contains(QStringLiteral("Invalid data found when processing input")),
                 qPrintable(reason));
        QCOMPARE(boxes.Shown().size(), std::size_t{1});
        QCOMPARE(boxes.Shown()[0].text,
                 QStringLiteral("Completed. 1 of 2 files failed:\nbroken.avi (") + reason +
                     QLatin1Char(')'));
        // The trace holds the failed row's command line with the reason on the next line.
        QCOMPARE(Trace(), TraceLine(broken, "00:00:02", "M4V2") + reason.toStdString() + "\r\n");
        // The failed row stays marked after the note is gone; the good one is not.
        QVERIFY(Shown(0, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(!Shown(1, Qt::DecorationRole).value<QIcon>().isNull());
    }

    void cancelDuringTheFirstRowEndsTheChainAndTheWorker() {
        Main().setParallelRows(1);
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
        QCOMPARE(Status(0), std::string("Cancelled"));
        QCOMPARE(Status(1), std::string(""));
        QCOMPARE(Status(2), std::string(""));
        QCOMPARE(boxes.CountStartingWith(QStringLiteral("Completed")), 0);
        QVERIFY(pocketreel::test::ProcessesNaming(outputFolder).empty());
        // Nothing of the cut row is left in the output folder, not even a temporary file.
        std::error_code error;
        QVERIFY(std::filesystem::is_empty(outputFolder, error));
        QVERIFY(!error);
    }

    void aNewConvertWaitsForACancelledWorkerStillFinishing() {
        const ConversionJob first = AddRow(LongClip(), "00:00:20", "M4V1.MP4");
        MessageBoxCloser boxes;
        const auto cancel = CancelWhenEncoding(first.Output, Encoder::Held);
        PressConvert();
        // The cancelled row has not shown its end yet: its worker is still finishing.
        QCOMPARE(QString::fromStdString(Status(0)), QStringLiteral("Running"));

        // Right away "Convert" again: the progress window waits for the cancelled worker (the
        // window's thread going on), then the new run starts. Had the cancelled worker gone on
        // beside the new one, its "Done" and "Cancelled" would show up while the new run
        // converts the row.
        const QString waiting = QStringLiteral("Waiting for the cancelled conversion to end");
        std::set<std::string> statusesSeen;
        const FollowUps offered = ConvertToTheEnd([&] {
            if (Progress().isVisible() && Progress().windowTitle() != waiting)
                statusesSeen.insert(Status(0));
        });
        QVERIFY(!statusesSeen.contains("Cancelled"));
        QCOMPARE(offered.cancelButton, QStringLiteral("Close"));
        QCOMPARE(Status(0), std::string("Done"));
        QCOMPARE(boxes.CountStartingWith(QStringLiteral("Completed")), 1);
        VerifyPspVideoWithThumbnail(first.Output);
    }

    // Three long rows at once, their ffmpeg sharing the cores: one cancel ends every chain,
    // and nothing of any row is left.
    void aCancelDuringParallelRowsEndsEveryChainAndLeavesNoPartialFile() {
        Main().setParallelRows(3);
        const std::string source = LongClip();
        const ConversionJob rows[] = {AddRow(source, "00:00:40", "M4V1.MP4"),
                                      AddRow(source, "00:00:40", "M4V2.MP4"),
                                      AddRow(source, "00:00:40", "M4V3.MP4")};
        const std::string threads = std::to_string(
            EncoderThreadsPerRow(3, 3, static_cast<int>(std::thread::hardware_concurrency())));
        // ffmpeg writes the row's temporary file, ".<name>.pocketreel-<pid>.part".
        const auto encodesWithItsShare = [&](const ConversionJob& row) {
            const std::string temporary =
                outputFolder + "." + pocketreel::FileNameTail(row.Output) + ".pocketreel-";
            for (const int pid : pocketreel::test::ProcessesNaming(temporary)) {
                std::string arguments =
                    pocketreel::test::ProcessFile(pid, "cmdline"); // gone: empty
                std::replace(arguments.begin(), arguments.end(), '\0', ' ');
                if (arguments.find("ffmpeg ") != std::string::npos &&
                    arguments.find(" -threads " + threads + " -filter_threads " + threads + " ") !=
                        std::string::npos &&
                    arguments.find(" -c:v libxvid -b:v 150k -threads " + threads + " ") !=
                        std::string::npos)
                    return true;
            }
            return false;
        };
        QCOMPARE(EncoderThreadsPerRow(1, 4, 2), 0);
        QCOMPARE(EncoderThreadsPerRow(2, 4, 2), 1);
        QCOMPARE(EncoderThreadsPerRow(2, 1, 2), 0);
        QCOMPARE(EncoderThreadsPerRow(4, 4, 8), 2);
        QCOMPARE(EncoderThreadsPerRow(3, 3, 2), 1);
        MessageBoxCloser boxes;
        Poller cancel([&] {
            for (const ConversionJob& row : rows) {
                if (!Progress().isVisible() || !encodesWithItsShare(row))
                    return false;
            }
            Child<QPushButton>(Progress(), "cancelButton")->click();
            return true;
        });
        PressConvert();

        QTRY_VERIFY_WITH_TIMEOUT(!Main().isConverting(), kWorkerEndMs);
        QCoreApplication::sendPostedEvents();
        for (int row = 0; row < 3; ++row)
            QCOMPARE(Status(row), std::string("Cancelled"));
        QCOMPARE(boxes.CountStartingWith(QStringLiteral("Completed")), 0);
        QVERIFY(pocketreel::test::ProcessesNaming(outputFolder).empty());
        QCOMPARE(pocketreel::test::NamesIn(outputFolder), std::set<std::string>{});
    }

    // The pre-pass's file lives only as long as its row: after a row that converted and one
    // that failed after its pre-pass (its video is already there), the cache holds nothing.
    // The trace shows where the file was.
    void aRealMediaRowThatConvertedOrFailedLeavesNoTemporaryFile() {
        Main().setParallelRows(1);
        const std::string tempFile = pocketreel::InstanceTempFile(tempFolder);
        const ConversionJob converted = AddRow(Clip("first.rm"), "00:00:02", "M4V1.MP4");
        const ConversionJob failing = AddRow(Clip("second.rm"), "00:00:02", "M4V2.MP4");
        std::filesystem::create_directories(outputFolder);
        pocketreel::test::WriteFile(failing.Output, "an earlier video");
        MessageBoxCloser boxes;
        ConvertToTheEnd();
        QCOMPARE(Status(0), std::string("Done"));
        QCOMPARE(Status(1), std::string("Failed"));
        VerifyPspVideoWithThumbnail(converted.Output);
        QVERIFY2(Trace().find(" -o \"" + tempFile + "\" && ") != std::string::npos,
                 Trace().c_str());
        QCOMPARE(pocketreel::test::NamesIn(tempFolder), std::set<std::string>{});
    }

    // Cancelled while its encode step reads the pre-pass's file: the file goes too.
    void aRealMediaRowCancelledWhileEncodingLeavesNoTemporaryFile() {
        const std::string tempFile = pocketreel::InstanceTempFile(tempFolder);
        const ConversionJob cancelled = AddRow(
            Clip("long.rm", {.seconds = 20, .width = 320, .height = 240}), "00:00:20", "M4V3.MP4");
        MessageBoxCloser boxes;
        bool tempFileWhileEncoding = false;
        Poller cancel([&] {
            if (!Progress().isVisible() || !RowShowsProgress(cancelled.Output) ||
                pocketreel::test::ProcessesNaming(cancelled.Output).empty())
                return false;
            tempFileWhileEncoding = std::filesystem::exists(tempFile);
            Child<QPushButton>(Progress(), "cancelButton")->click();
            return true;
        });
        PressConvert();
        QTRY_VERIFY_WITH_TIMEOUT(!Main().isConverting(), kWorkerEndMs);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(Status(0), std::string("Cancelled"));
        QVERIFY(tempFileWhileEncoding);
        QCOMPARE(pocketreel::test::NamesIn(tempFolder), std::set<std::string>{});
    }

    // The same rows one at a time and three at a time give the same files, byte for byte,
    // and the two RealMedia rows, which share this program's pre-pass file, never convert at
    // the same time.
    void parallelRowsMakeTheSameFilesAsOneAtATime() {
        const ConversionJob rows[] = {AddRow(Clip("plain.avi"), "00:00:03", "M4V1.MP4"),
                                      AddRow(Clip("first.rm"), "00:00:02", "M4V2.MP4"),
                                      AddRow(Clip("second.rm"), "00:00:03", "M4V3.MP4")};
        MessageBoxCloser boxes;
        Main().setParallelRows(1);
        ConvertToTheEnd();
        std::map<std::string, std::string> oneAtATime;
        for (const ConversionJob& row : rows) {
            for (const std::string& file : {row.Output, pocketreel::ThumbnailPath(row.Output)}) {
                oneAtATime[file] = pocketreel::test::ReadAll(file);
                std::filesystem::remove(file);
            }
        }

        Main().setParallelRows(3);
        int mostAtOnce = 0;
        bool realMediaTogether = false;
        ConvertToTheEnd([&] {
            int running = 0;
            for (int row = 0; row < 3; ++row)
                running += Status(row) == "Running" ? 1 : 0;
            mostAtOnce = std::max(mostAtOnce, running);
            realMediaTogether =
                realMediaTogether || (Status(1) == "Running" && Status(2) == "Running");
        });
        for (int row = 0; row < 3; ++row)
            QCOMPARE(Status(row), std::string("Done"));
        QCOMPARE(mostAtOnce, 2);
        QVERIFY(!realMediaTogether);
        for (const auto& [file, bytes] : oneAtATime) {
            QVERIFY2(!bytes.empty(), file.c_str());
            QVERIFY2(pocketreel::test::ReadAll(file) == bytes, file.c_str());
        }
    }

    // The gauge follows the encoder: it rises while the row converts and is full at its end;
    // the caption names the row, the percent and, once there is one, the time left.
    void theGaugeAndCaptionShowTheRealProgress() {
        // Long enough for several of the encoder's half-second reports even on a quick machine.
        const ConversionJob row = AddRow(LongClip(), "00:01:00", "M4V1.MP4");
        MessageBoxCloser boxes;
        std::vector<int> gauge;
        QStringList captions;
        ConvertToTheEnd([&] {
            if (Status(0) != "Running")
                return;
            gauge.push_back(Progress().gaugeValue());
            captions << Progress().windowTitle();
        });
        QCOMPARE(Status(0), std::string("Done"));
        QCOMPARE(Progress().gaugeValue(), 1000);
        QVERIFY(std::is_sorted(gauge.begin(), gauge.end()));
        const std::set<int> between(std::upper_bound(gauge.begin(), gauge.end(), 0),
                                    std::lower_bound(gauge.begin(), gauge.end(), 1000));
        QVERIFY2(between.size() >= 3, qPrintable(QString::number(between.size())));
        const QRegularExpression caption(
            QStringLiteral("^long\\.avi >> M4V1\\.MP4 - \\d{1,2}%( - \\d+:\\d\\d left)?$"));
        for (const QString& shown : captions)
            QVERIFY2(caption.match(shown).hasMatch(), qPrintable(shown));
        QVERIFY(captions.filter(QStringLiteral(" left")).size() > 0);
        // The gauge itself keeps a value within its range.
        Progress().setGaugeValue(-5);
        QCOMPARE(Progress().gaugeValue(), 0);
        Progress().setGaugeValue(1005);
        QCOMPARE(Progress().gaugeValue(), 1000);
    }

    // A video already in the output folder keeps its number: "Add" skips it and saves the
    // number it handed out at once, and the conversion leaves the earlier video untouched.
    void aVideoAlreadyInTheOutputFolderSurvivesAddAndConvert() {
        std::filesystem::create_directories(outputFolder);
        const std::string earlier = outputFolder + "M4V30000.MP4";
        pocketreel::test::WriteFile(earlier, "an earlier video");
        Main().settings().NextFileNumber = 30000;
        QVERIFY(pocketreel::test::AddAndRead(Main(), {QString::fromStdString(Clip("new.avi"))}));
        QCOMPARE(List().row(0).Output, outputFolder + "M4V30001.MP4");
        pocketreel::EncodingSettings saved;
        pocketreel::LoadSettings(saved, temp->File("Config.ini"));
        QCOMPARE(saved.NextFileNumber, 30002);

        MessageBoxCloser boxes;
        ConvertToTheEnd();
        QCOMPARE(Status(0), std::string("Done"));
        QCOMPARE(pocketreel::test::ReadAll(earlier), std::string("an earlier video"));
        VerifyPspVideoWithThumbnail(outputFolder + "M4V30001.MP4");
    }

    // An output folder whose name is no UTF-8 (Latin-1, from an old Config.ini or a home
    // folder named so) keeps its bytes from Config.ini to the encoders: the video is made
    // there, and the list shows the name readably.
    void aLatin1OutputFolderConverts() {
        const std::string latin = temp->File("vid\xe9os/");
        std::filesystem::create_directories(latin);
        pocketreel::test::ProgramFolder folder;
        folder.WriteConfig("Profiles=0\nVideoQuality=150\nAudioQuality=16\nVolume=100\n"
                           "PspNumber=1\nOutput=" +
                           latin + "\n");
        AppPaths paths = folder.Paths();
        paths.ExecutableFolder = programFolder;
        const AppWindows latinWindows = CreateAppWindows(paths);
        MainWindow& main = *latinWindows.mainWindow;
        QCOMPARE(main.settings().OutputFolder, latin);
        QVERIFY(pocketreel::test::AddAndRead(main, {QString::fromStdString(Clip("clip.avi"))}));
        const std::string output = main.rows().at(0).Output;
        QCOMPARE(output.substr(0, latin.size()), latin);
        QCOMPARE(pocketreel::test::Shown(main, 0, ConversionListModel::OutputColumn).toString(),
                 QString::fromStdString(temp->Path()) + QStringLiteral("/vid\u00e9os/") +
                     QString::fromStdString(pocketreel::FileNameTail(output)));
        MessageBoxCloser boxes;
        pocketreel::test::ConvertToTheEnd(latinWindows);
        QCOMPARE(boxes.CountStartingWith(QStringLiteral("Completed")), 1);
        QCOMPARE(main.rows().at(0).Status, pocketreel::RowStatus::Done);
        VerifyPspVideoWithThumbnail(output);
    }

    // An empty Config.ini is repaired to the factory settings, so the video has its sound.
    void anEmptyConfigIniConvertsWithSoundAtTheFactorySettings() {
        pocketreel::test::ProgramFolder folder;
        pocketreel::test::WriteFile(folder.dir.File("Config.ini"), "");
        AppPaths paths = folder.Paths();
        paths.ExecutableFolder = programFolder;
        const AppWindows empty = CreateAppWindows(paths);
        QVERIFY(pocketreel::test::AddAndRead(*empty.mainWindow,
                                             {QString::fromStdString(Clip("voice.avi"))}));
        MessageBoxCloser boxes;
        pocketreel::test::ConvertToTheEnd(empty);
        const std::string output = empty.mainWindow->rows().at(0).Output;
        const auto video = pocketreel::test::Probe(output);
        QCOMPARE(Field(video, "video.width"), std::string("320"));
        QCOMPARE(Field(video, "audio.codec_name"), std::string("aac"));
        QCOMPARE(Field(video, "audio.channels"), std::string("2"));
        QVERIFY2(std::stoi(Field(video, "audio.bit_rate")) > 30000,
                 Field(video, "audio.bit_rate").c_str());
    }
};

POCKETREEL_UI_TEST_MAIN(ConversionTest)
#include "ConversionTest.moc"
