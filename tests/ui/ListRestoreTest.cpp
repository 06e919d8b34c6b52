// The conversion list across the program's end: killed, terminated or closed in the middle of
// a conversion, the program comes back with its list as it was, converts only what is missing,
// and a list file it cannot read never stops it.

#include "ConversionDriver.h"
#include "StartedProgram.h"
#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/ConversionListModel.h"
#include "app/MainWindow.h"

#include "core/ListFile.h"
#include "core/Paths.h"
#include "core/RowCommand.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <array>
#include <csignal>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

using pocketreel::ListRow;
using pocketreel::RowStatus;
using pocketreel::test::Child;
using pocketreel::test::ModalWindows;
using pocketreel::test::NamesIn;
using pocketreel::test::ProcessesNaming;
using pocketreel::test::ReadAll;
using pocketreel::test::TempDir;
using pocketreel::test::WaitUntil;
using pocketreel::test::WriteFile;

namespace {

// Six rows: the first two convert, the third is long enough to be converting when the program
// ends, the last three wait. Each source has its own length, so each row its own span.
constexpr std::array<std::int64_t, 6> kLengths{1, 2, 30, 3, 1, 2};
constexpr std::size_t kRunning = 2;

// The list as the program last saved it; none while there is no whole one.
std::vector<ListRow> SavedRows(const std::string& listFile) {
    const std::string text = ReadAll(listFile);
    return pocketreel::ReadListFile(text).Rows;
}

std::set<std::string> VideoAndThumbnailNames(const std::vector<ListRow>& rows) {
    std::set<std::string> names;
    for (const ListRow& row : rows) {
        names.insert(pocketreel::FileNameTail(row.Output));
        names.insert(pocketreel::FileNameTail(pocketreel::ThumbnailPath(row.Output)));
    }
    return names;
}

// A file's identity and last change: equal only while nobody has written it again.
std::pair<ino_t, std::int64_t> Written(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {0, 0};
    return {info.st_ino, info.st_mtim.tv_sec * 1'000'000'000 + info.st_mtim.tv_nsec};
}

} // namespace

class ListRestoreTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> clips;
    std::vector<std::string> sources;
    std::string programFolder;

    // The program's windows over work, keeping their list in work/ConversionList.txt.
    AppPaths PathsIn(const TempDir& work) const {
        return {programFolder,     work.File("Config.ini"),
                work.File("out/"), work.File("aaa.txt"),
                work.Path(),       work.File("ConversionList.txt")};
    }

    // The rows as the restored list must show them: in their order, with their spans, the
    // first two done, the one that was converting interrupted, the others waiting.
    void VerifyRestored(const MainWindow& main, const std::string& out) const {
        const std::vector<ListRow> rows = main.rows();
        QCOMPARE(rows.size(), sources.size());
        for (std::size_t index = 0; index < rows.size(); ++index) {
            QCOMPARE(rows[index].Source, sources[index]);
            QCOMPARE(rows[index].BeginSeconds, std::int64_t(0));
            QCOMPARE(rows[index].EndSeconds, std::optional<std::int64_t>(kLengths[index]));
            QCOMPARE(rows[index].Output.substr(0, out.size()), out);
            const RowStatus expected = index < kRunning ? RowStatus::Done : RowStatus::Waiting;
            QCOMPARE(rows[index].Status, expected);
            QCOMPARE(rows[index].Reason,
                     std::string(index == kRunning ? pocketreel::kInterruptedReason : ""));
        }
        // The interrupted row says so where the user looks; it is not marked as failed.
        const QString tip =
            pocketreel::test::Shown(main, int(kRunning), ConversionListModel::SourceColumn,
                                    Qt::ToolTipRole)
                .toString();
        QVERIFY2(tip.startsWith(QStringLiteral("Interrupted")), qPrintable(tip));
        // Nothing starts by itself, and nothing of the interrupted row is left.
        QVERIFY(!main.isConverting());
        QCOMPARE(NamesIn(out), VideoAndThumbnailNames({rows.begin(), rows.begin() + kRunning}));
    }

private slots:
    void initTestCase() {
        clips = std::make_unique<TempDir>();
        programFolder = std::filesystem::path(pocketreel::test::BinPath("msavcoder.exe"))
                            .parent_path()
                            .string();
        for (std::size_t index = 0; index < kLengths.size(); ++index) {
            const std::string clip = clips->File("clip" + std::to_string(index + 1) + ".avi");
            pocketreel::test::ClipOptions options{.seconds = double(kLengths[index])};
            if (index == kRunning)
                options = {.seconds = double(kLengths[index]), .width = 640, .height = 360};
            QVERIFY(pocketreel::test::MakeClip(clip, options));
            sources.push_back(clip);
        }
    }

    // The program ends while the third of six rows converts, killed or as a logout ends it; it
    // starts again (and again after a normal close) with the six rows as they were, and
    // "Convert" then makes exactly the four videos still missing.
    void aListEndedMidConversionComesBackAndConvertsOnlyWhatIsMissing_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGKILL") << SIGKILL;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void aListEndedMidConversionComesBackAndConvertsOnlyWhatIsMissing() {
        QFETCH(int, signal);
        TempDir work;
        WriteFile(work.File("Config.ini"), "[Settings]\nProfiles=0\nVideoQuality=150\n"
                                           "AudioQuality=16\nVolume=100\nPspNumber=1\n");
        const AppPaths paths = PathsIn(work);
        const std::string out = paths.DefaultOutputFolder;
        {
            std::vector<std::string> argv{std::string(POCKETREEL_TESTS_BIN_DIR) + "/queue_program",
                                          programFolder, work.Path()};
            argv.insert(argv.end(), sources.begin(), sources.end());
            pocketreel::test::StartedProgram program(argv, {"QT_QPA_PLATFORM=offscreen"});
            // Two rows done and the third converting, as the kept list and its encoder show.
            QVERIFY(WaitUntil([&] {
                if (program.Ended())
                    return true;
                const std::vector<ListRow> saved = SavedRows(paths.ListFile);
                return saved.size() == sources.size() && saved[0].Status == RowStatus::Done &&
                       saved[1].Status == RowStatus::Done &&
                       saved[kRunning].Status == RowStatus::Running &&
                       !ProcessesNaming(saved[kRunning].Output).empty();
            }));
            QVERIFY(!program.Ended());
            QCOMPARE(::kill(program.Pid(), signal), 0);
            QVERIFY(WaitUntil([&] { return program.Ended(); }));
            // Its encoders end with it.
            QVERIFY(WaitUntil([&] { return ProcessesNaming(out).empty(); }));
        }

        std::vector<std::pair<ino_t, std::int64_t>> madeBefore;
        for (const char* start : {"the first start", "a start after a normal close"}) {
            qInfo("%s", start);
            const AppWindows windows = CreateAppWindows(paths);
            windows.mainWindow->show();
            QVERIFY(QTest::qWaitForWindowExposed(windows.mainWindow.get()));
            VerifyRestored(*windows.mainWindow, out);
            if (madeBefore.empty()) {
                for (std::size_t index = 0; index < kRunning; ++index) {
                    const std::string video = windows.mainWindow->rows()[index].Output;
                    madeBefore.push_back(Written(video));
                    madeBefore.push_back(Written(pocketreel::ThumbnailPath(video)));
                }
            }
            windows.mainWindow->close();
        }

        const AppWindows windows = CreateAppWindows(paths);
        MainWindow& main = *windows.mainWindow;
        pocketreel::test::MessageBoxCloser boxes;
        pocketreel::test::ConvertToTheEnd(windows);
        QCOMPARE(boxes.CountStartingWith(QStringLiteral("Completed")), 1);
        const std::vector<ListRow> rows = main.rows();
        for (const ListRow& row : rows)
            QCOMPARE(row.Status, RowStatus::Done);
        QCOMPARE(NamesIn(out), VideoAndThumbnailNames(rows));
        // The two rows done before were not made again.
        std::vector<std::pair<ino_t, std::int64_t>> madeAfter;
        for (std::size_t index = 0; index < kRunning; ++index) {
            madeAfter.push_back(Written(rows[index].Output));
            madeAfter.push_back(Written(pocketreel::ThumbnailPath(rows[index].Output)));
        }
        QVERIFY(madeAfter == madeBefore);
        for (std::size_t index = kRunning; index < rows.size(); ++index) {
            const auto probe = pocketreel::test::Probe(rows[index].Output);
            QVERIFY2(probe.count("video.codec_name") > 0, rows[index].Output.c_str());
        }
    }

    // Removing every row leaves an empty list for the next start; the list is kept by one
    // program at a time.
    void anEmptiedListStartsEmptyAndASecondProgramKeepsItsOwn() {
        TempDir work;
        const AppPaths paths = PathsIn(work);
        {
            const AppWindows windows = CreateAppWindows(paths);
            QVERIFY(pocketreel::test::AddAndRead(
                *windows.mainWindow,
                {QString::fromStdString(sources[0]), QString::fromStdString(sources[1])}));
            // A second program of the same user (another session) neither reads nor writes
            // the list the first one keeps.
            {
                const AppWindows second = CreateAppWindows(paths);
                QVERIFY(second.mainWindow->rows().empty());
                QVERIFY(pocketreel::test::AddAndRead(*second.mainWindow,
                                                     {QString::fromStdString(sources[2])}));
            }
            QCOMPARE(windows.mainWindow->rows().size(), std::size_t(2));
        }
        {
            const AppWindows windows = CreateAppWindows(paths);
            QCOMPARE(windows.mainWindow->rows().size(), std::size_t(2));
            QCOMPARE(windows.mainWindow->rows()[1].Source, sources[1]);
            auto* list = pocketreel::test::ListOf(*windows.mainWindow);
            while (list->model()->rowCount() > 0) {
                list->selectRow(0);
                Child<QToolButton>(*windows.mainWindow, "removeButton")->click();
            }
        }
        const AppWindows windows = CreateAppWindows(paths);
        QVERIFY(windows.mainWindow->rows().empty());
    }

    // A list file that is damaged (or no list at all) is moved out of the way, the user is
    // told once, and the program starts with an empty list; the next start has nothing to
    // tell.
    void aDamagedListFileIsSetAsideAndToldOnce() {
        TempDir work;
        const AppPaths paths = PathsIn(work);
        const std::string damaged =
            "PocketReel conversion list\nVersion=1\n\n[Row]\nSource=" + sources[0] +
            "\nBegin=zero\n";
        WriteFile(paths.ListFile, damaged);
        for (const int expectedMessages : {1, 0}) {
            QStringList told;
            ModalWindows messages([&](QWidget* window) {
                auto* box = qobject_cast<QMessageBox*>(window);
                QVERIFY(box != nullptr);
                told << box->text();
                box->accept();
            });
            const AppWindows windows = CreateAppWindows(paths);
            windows.mainWindow->show();
            QVERIFY(QTest::qWaitForWindowExposed(windows.mainWindow.get()));
            // The start's messages come right after the placeholder's picture.
            auto* placeholder = Child<QLabel>(*windows.mainWindow, "previewPlaceholder");
            QTRY_VERIFY(!placeholder->pixmap().isNull());
            QTRY_COMPARE(told.size(), expectedMessages);
            QVERIFY(QApplication::activeModalWidget() == nullptr);
            QVERIFY(windows.mainWindow->rows().empty());
            if (expectedMessages == 1) {
                QVERIFY2(told[0].contains(QStringLiteral("the Begin of row 1 is no number")),
                         qPrintable(told[0]));
                QVERIFY2(told[0].contains(QString::fromStdString(paths.ListFile + ".damaged")),
                         qPrintable(told[0]));
            }
        }
        QCOMPARE(ReadAll(paths.ListFile + ".damaged"), damaged);
    }
};

POCKETREEL_UI_TEST_MAIN(ListRestoreTest)

#include "ListRestoreTest.moc"
