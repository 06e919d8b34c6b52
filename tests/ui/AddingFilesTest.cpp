#include "support/UiTestSupport.h"

#include "app/CodecHelpDialog.h"
#include "app/ConversionListModel.h"
#include "app/ConversionListView.h"
#include "app/MainWindow.h"
#include "app/VideoFileTypes.h"
#include "convert/ProgressDialog.h"

#include "platform/qt/FilterGraph.h"

#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using pocketreel::test::Child;
using pocketreel::test::ListOf;
using pocketreel::test::ModalWindows;
using pocketreel::test::Q;
using pocketreel::test::RowValues;
using pocketreel::test::Shown;
using pocketreel::test::ShownWindows;
using pocketreel::test::TempDir;
using pocketreel::test::ValuesOf;
using pocketreel::test::WaitForLengths;

namespace {

constexpr int kFiles = 60;

// Every ninth file holds no video.
bool IsBroken(int index) {
    return index % 9 == 4;
}

bool LengthKnown(const pocketreel::ListRow& row) {
    return row.EndSeconds.has_value();
}

// Closes the codec help and keeps what it said; any other modal window is counted and closed.
struct AddMessages {
    int codecHelps = 0;
    QString helpMessage;
    QString helpFiles;
    QStringList others;
    ModalWindows modal{[this](QWidget* window) {
        if (auto* help = qobject_cast<CodecHelpDialog*>(window)) {
            ++codecHelps;
            helpMessage = Child<QLabel>(*help, "messageLabel")->text();
            helpFiles = Child<QPlainTextEdit>(*help, "fileList")->toPlainText();
            Child<QPushButton>(*help, "closeButton")->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
            others << box->text();
            box->accept();
        } else {
            others << window->windowTitle();
            window->close();
        }
    }};
};

} // namespace

class AddingFilesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> clips;
    std::vector<std::string> files;
    QStringList brokenNames;

    QStringList Paths() const {
        QStringList paths;
        for (const std::string& file : files)
            paths << Q(file);
        return paths;
    }

private slots:
    void initTestCase() {
        clips = std::make_unique<TempDir>();
        const std::string clip = clips->File("clip.avi");
        QVERIFY(pocketreel::test::MakeClip(clip, {.seconds = 1, .width = 64, .height = 48}));
        for (int i = 0; i < kFiles; ++i) {
            const std::string file = clips->File("clip" + std::to_string(i) + ".avi");
            if (IsBroken(i)) {
                pocketreel::test::WriteFile(file, "no video in here");
                brokenNames << Q(file);
            } else {
                std::filesystem::copy_file(clip, file);
            }
            files.push_back(file);
        }
    }

    // The rows are there when "Add" returns, in order and numbered; the lengths arrive while
    // the window keeps answering; the files that cannot be read are named in one window.
    void sixtyFilesAppearAtOnceAndTheirLengthsArriveWhileTheWindowAnswers() {
        ShownWindows shown("PspNumber=1\n");
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        ConversionListView* list = ListOf(window);
        AddMessages messages;
        int ticksWhileReading = 0;
        bool keyAnswered = false;
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, this, [&] {
            if (!window.isReadingLengths())
                return;
            if (++ticksWhileReading == 1) {
                const int before = list->selectedRow();
                QTest::keyClick(list, Qt::Key_Up);
                keyAnswered = list->selectedRow() == before - 1;
            }
        });
        ticks.start(10);

        window.addFiles(Paths());
        QCOMPARE(list->model()->rowCount(), kFiles);
        for (int i = 0; i < kFiles; ++i) {
            const RowValues job = ValuesOf(window, i);
            QCOMPARE(job.Source, files[std::size_t(i)]);
            QCOMPARE(job.BeginTime, std::string("00:00:00"));
            QCOMPARE(job.EndTime, std::string("--:--:--"));
            QCOMPARE(Shown(window, i, ConversionListModel::EndTimeColumn).toString(),
                     QStringLiteral("--:--:--"));
            QCOMPARE(Q(job.Output),
                     Q(window.settings().OutputFolder) + QStringLiteral("M4V%1.MP4").arg(i + 1));
        }
        QCOMPARE(list->selectedRow(), kFiles - 1);
        QVERIFY(window.isReadingLengths());

        QVERIFY(WaitForLengths(window));
        QVERIFY(ticksWhileReading > 0);
        QVERIFY(keyAnswered);
        for (int i = 0; i < kFiles; ++i) {
            const RowValues job = ValuesOf(window, i);
            QCOMPARE(job.EndTime, std::string(IsBroken(i) ? "00:00:00" : "00:00:01"));
            QCOMPARE(job.Status, std::string());
            const QVariant icon =
                Shown(window, i, ConversionListModel::SourceColumn, Qt::DecorationRole);
            QCOMPARE(icon.value<QIcon>().isNull(), !IsBroken(i));
            if (IsBroken(i))
                QVERIFY(Shown(window, i, ConversionListModel::SourceColumn, Qt::ToolTipRole)
                            .toString()
                            .endsWith(QStringLiteral(": it is not a media file")));
        }
        QCOMPARE(messages.codecHelps, 1);
        QCOMPARE(messages.helpMessage,
                 QStringLiteral("Can not open these %1 video files:").arg(brokenNames.size()));
        QCOMPARE(messages.helpFiles, brokenNames.join(QLatin1Char('\n')));
        QCOMPARE(messages.others, QStringList());
        QVERIFY(Child<QLabel>(window, "readingLabel")->isHidden());
    }

    // Escape ends a long add: the rows already read stay, in their order; the others go.
    void escapeEndsTheAddAndKeepsTheRowsAlreadyRead() {
        ShownWindows shown("PspNumber=1\n");
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        AddMessages messages;
        QVERIFY(pocketreel::test::AddAndRead(window, Paths().mid(0, 5)));
        const std::vector<pocketreel::ListRow> read = window.rows();
        QCOMPARE(read.size(), std::size_t(5));

        // The offscreen platform hands activation to no window when the codec help closes.
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
        // No answer reaches the window before it runs its loop again: all 60 are unread.
        window.addFiles(Paths());
        auto* progress = Child<QLabel>(window, "readingLabel");
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->text(), QStringLiteral("Reading 0 of %1 (Esc cancels)").arg(kFiles));
        ListOf(window)->setFocus();
        QTest::keyClick(ListOf(window), Qt::Key_Escape);
        QVERIFY(!window.isReadingLengths());
        QVERIFY(progress->isHidden());
        QVERIFY(window.rows() == read);
        QCOMPARE(window.settings().NextFileNumber, 5 + kFiles + 1);
        // Answers still under way are dropped.
        QTest::qWait(200);
        QVERIFY(window.rows() == read);
        QCOMPARE(messages.codecHelps, 1);
        QCOMPARE(messages.others, QStringList());
    }

    // The selected row goes into the preview after the add, while the window goes on; a row
    // clicked meanwhile is what the preview shows in the end, with its own span.
    void aRowClickedWhileTheAddedRowLoadsIsWhatThePreviewShows() {
        const std::string longer = clips->File("longer.avi");
        QVERIFY(pocketreel::test::MakeClip(longer, {.seconds = 3, .width = 64, .height = 48}));
        ShownWindows shown("PspNumber=1\n");
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        AddMessages messages;
        window.addFiles(std::vector<std::string>{longer, files[0]});
        QVERIFY(QTest::qWaitFor([&] { return !window.isReadingLengths(); }, 60000));
        // Mostly the added row is still on its way into the preview here.
        pocketreel::test::ClickRow(window, 0);
        QVERIFY(WaitForLengths(window));
        pocketreel::test::PreviewControls preview(window);
        QCOMPARE(preview.graph->GetDuration() / pocketreel::kUnitsPerSecond, 3);
        QCOMPARE(preview.trimBar->endText(), QStringLiteral("00:00:03"));
        QCOMPARE(ListOf(window)->selectedRow(), 0);
        QCOMPARE(messages.codecHelps, 0);
        QCOMPARE(messages.others, QStringList());
    }

    // "Convert" while lengths are read waits for them, the progress window saying so, and
    // then converts rows whose spans are all known.
    void convertWaitsForTheLengthsStillBeingRead() {
        ShownWindows shown("PspNumber=1\n");
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        AddMessages messages;
        QStringList titles;
        bool spansKnownAtConversion = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* progress = qobject_cast<ProgressDialog*>(QApplication::activeModalWidget());
            if (progress == nullptr ||
                (!titles.isEmpty() && titles.last() == progress->windowTitle()))
                return;
            titles << progress->windowTitle();
            if (!window.isReadingLengths()) {
                const std::vector<pocketreel::ListRow> jobs = window.rows();
                spansKnownAtConversion = std::all_of(jobs.begin(), jobs.end(), LengthKnown);
                Child<QPushButton>(*progress, "cancelButton")->click();
            }
        });
        poll.start(5);
        // Every caption the progress window takes, as it takes it.
        connect(shown.windows.progressDialog.get(), &QWidget::windowTitleChanged, this,
                [&](const QString& title) {
                    if (titles.isEmpty())
                        titles << title;
                });
        window.addFiles(Paths().mid(0, 8));
        QVERIFY(window.isReadingLengths());
        Child<QToolButton>(window, "convertButton")->click();
        poll.stop();

        QVERIFY(!titles.isEmpty());
        QVERIFY2(titles.constFirst().startsWith(QStringLiteral("Waiting for the lengths: Reading")),
                 qPrintable(titles.join(QStringLiteral(" | "))));
        QVERIFY(spansKnownAtConversion);
        QCOMPARE(messages.codecHelps, 1);
    }

    // A name in another encoding than UTF-8 (Latin-1 from an old disk) keeps its bytes: it is
    // listed readably, its length is read and the preview shows it; a drop keeps the bytes too.
    void aNameThatIsNotUtf8IsListedReadablyAndPreviewed() {
        const std::string latin = clips->File("M\xfcller.avi");
        QVERIFY(pocketreel::test::MakeClip(latin, {.seconds = 2, .width = 64, .height = 48}));
        QMimeData drop;
        drop.setUrls(
            {QUrl(QStringLiteral("file://") +
                  QString::fromLatin1(QByteArray::fromStdString(latin).toPercentEncoding("/")))});
        QCOMPARE(DroppedVideoPaths(&drop), std::vector<std::string>{latin});

        ShownWindows shown("PspNumber=1\n");
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        AddMessages messages;
        window.addFiles(DroppedVideoPaths(&drop));
        QVERIFY(WaitForLengths(window));
        const RowValues job = ValuesOf(window, 0);
        QCOMPARE(job.Source, latin);
        QCOMPARE(job.EndTime, std::string("00:00:02"));
        QCOMPARE(Shown(window, 0, ConversionListModel::SourceColumn).toString(),
                 Q(clips->Path()) + QStringLiteral("/M\u00fcller.avi"));
        QCOMPARE(Child<pocketreel::FilterGraph>(window, "previewGraph")->GetState(),
                 pocketreel::GraphState::gsPaused);
        QCOMPARE(messages.others, QStringList());
        QCOMPARE(messages.codecHelps, 0);
    }

    // An ASF whose picture starts at 1000 hours has a length no row can hold: "Add" refuses it
    // by name, in words of its own, and adds the others.
    void aLengthThatCannotBeATimeIsRefusedByName() {
        const std::string far = clips->File("far.asf");
        const auto made =
            pocketreel::test::RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi",
                                          "-i", "testsrc=size=64x48:rate=25", "-t", "2",
                                          "-output_ts_offset", "3600000", "-c:v", "wmv2", far});
        QCOMPARE(made.exitCode, 0);
        ShownWindows shown("PspNumber=1\n");
        QVERIFY(shown.exposed);
        MainWindow& window = shown.Main();
        AddMessages messages;
        window.addFiles(std::vector<std::string>{far, files[0]});
        QVERIFY(WaitForLengths(window));
        QCOMPARE(messages.others,
                 QStringList{Q(far) +
                             QStringLiteral(": its length, 1000:00:02, is longer than 99:59:59")});
        QCOMPARE(window.rows().size(), std::size_t(1));
        QCOMPARE(window.rows()[0].Source, files[0]);
        QCOMPARE(window.rows()[0].EndSeconds, std::optional<std::int64_t>(1));
    }
};

POCKETREEL_UI_TEST_MAIN(AddingFilesTest)

#include "AddingFilesTest.moc"
