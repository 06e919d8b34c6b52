/*
 * Checks AddFileArguments, which takes paths given to the program at start and resolves relative
 * ones against the folder it was started in. Relative and absolute files, a folder and bad entries
 * are passed in one call, then the test compares the resulting list rows and the modal windows
 * raised along the way. Modal windows are answered by a handler that records them, and
 * asynchronous length reads are awaited before the rows are compared.
 */
#include "support/UiTestSupport.h"

#include "app/CodecHelpDialog.h"
#include "app/FileArguments.h"
#include "app/MainWindow.h"

#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <string>
#include <vector>

using pocketreel::test::Child;
using pocketreel::test::ModalWindows;
using pocketreel::test::RowTexts;
using pocketreel::test::ShownWindows;
using pocketreel::test::TempDir;

class FileArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    // "Open with" hands over paths, relative to where the program was started or absolute;
    // they take the way of "Add", refusals and the codec help included, and a folder adds the
    // video files directly inside it in natural order.
    void FileArgumentsFillTheListAsAddDoes() {
        // Stands for the folder the program was started in; started.Path() is passed as the base
        // for the relative arguments.
        TempDir started;
        const std::string clips = started.File("clips");
        const std::string season = started.File("season");
        std::filesystem::create_directories(clips);
        // ep0.avi in season/extras must not be added, since only files directly inside a given
        // folder count.
        std::filesystem::create_directories(season + "/extras");
        QVERIFY(pocketreel::test::MakeClip(clips + "/a.avi", {.seconds = 2}));
        QVERIFY(pocketreel::test::MakeClip(clips + "/b.mov", {.seconds = 3}));
        // The name ends in .avi but the content is not video: the file is still added with length
        // 00:00:00 and brings up the codec help.
        pocketreel::test::WriteFile(clips + "/notes.avi", "no video in here");
        for (const char* name : {"ep10.avi", "ep2.mov", "ep1.AVI", "extras/ep0.avi"})
            QVERIFY(pocketreel::test::MakeClip(season + "/" + name, {.seconds = 1}));
        // Left out because of its extension.
        pocketreel::test::WriteFile(season + "/ep3.txt", "not a video");

        // File numbering starts at PspNumber, so the six added rows get M4V7 to M4V12.
        ShownWindows shown("PspNumber=7\n");
        QVERIFY(shown.exposed);
        QStringList seen;
        {
            // Message boxes are accepted and their text recorded; the codec help is recorded and
            // closed with its own button; other windows are left alone.
            ModalWindows modal([&](QWidget* window) {
                if (auto* box = qobject_cast<QMessageBox*>(window)) {
                    seen << box->text();
                    box->accept();
                } else if (auto* help = qobject_cast<CodecHelpDialog*>(window)) {
                    seen << QStringLiteral("codec help");
                    Child<QPushButton>(*help, "closeButton")->click();
                }
            });
            // The arguments are a relative file, an absolute file, a folder given as ./season/
            // with a trailing slash, a path through .. to a missing file, and a non-video named
            // .avi.
            AddFileArguments(shown.Main(),
                             std::vector<std::string>{"clips/a.avi", clips + "/b.mov", "./season/",
                                                      "clips/../missing.avi", "clips/notes.avi"},
                             started.Path());
            // Lengths are read asynchronously, so the rows are only final once this returns.
            QVERIFY(pocketreel::test::WaitForLengths(shown.Main()));
        }

        const QString out = QString::fromStdString(shown.Main().settings().OutputFolder);
        const QString in = QString::fromStdString(clips);
        const QString episodes = QString::fromStdString(season);
        // The folder's files come in natural order (ep1, ep2, ep10), and the upper-case .AVI is
        // accepted. The missing file takes no number, so notes.avi, added last, gets M4V12.
        QCOMPARE(RowTexts(shown.Main()),
                 (QStringList{in + QStringLiteral("/a.avi|00:00:00|00:00:02|") + out +
                                  QStringLiteral("M4V7.MP4|"),
                              in + QStringLiteral("/b.mov|00:00:00|00:00:03|") + out +
                                  QStringLiteral("M4V8.MP4|"),
                              episodes + QStringLiteral("/ep1.AVI|00:00:00|00:00:01|") + out +
                                  QStringLiteral("M4V9.MP4|"),
                              episodes + QStringLiteral("/ep2.mov|00:00:00|00:00:01|") + out +
                                  QStringLiteral("M4V10.MP4|"),
                              episodes + QStringLiteral("/ep10.avi|00:00:00|00:00:01|") + out +
                                  QStringLiteral("M4V11.MP4|"),
                              in + QStringLiteral("/notes.avi|00:00:00|00:00:00|") + out +
                                  QStringLiteral("M4V12.MP4|")}));
        // The refusal shows the missing path with clips/.. folded away, as started/missing.avi.
        QCOMPARE(seen, (QStringList{QString::fromStdString(started.File("missing.avi")) +
                                        QStringLiteral(": No such file or directory"),
                                    QStringLiteral("codec help")}));
    }
};

POCKETREEL_UI_TEST_MAIN(FileArgumentsTest)

#include "FileArgumentsTest.moc"
