#include "support/UiTestSupport.h"

#include "app/CodecHelpDialog.h"
#include "app/FileArguments.h"
#include "app/MainWindow.h"

#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <string>

using pocketreel::test::Child;
using pocketreel::test::ModalWindows;
using pocketreel::test::RowTexts;
using pocketreel::test::ShownWindows;
using pocketreel::test::TempDir;

class FileArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    // "Open with" hands over paths, relative to where the program was started or absolute;
    // they take the way of "Add", refusals and the codec help included.
    void FileArgumentsFillTheListAsAddDoes() {
        TempDir started;
        const std::string clips = started.File("clips");
        std::filesystem::create_directories(clips);
        QVERIFY(pocketreel::test::MakeClip(clips + "/a.avi", {.seconds = 2}));
        QVERIFY(pocketreel::test::MakeClip(clips + "/b.mov", {.seconds = 3}));
        pocketreel::test::WriteFile(clips + "/notes.avi", "no video in here");

        ShownWindows shown("PspNumber=7\n");
        QVERIFY(shown.exposed);
        QStringList seen;
        {
            ModalWindows modal([&](QWidget* window) {
                if (auto* box = qobject_cast<QMessageBox*>(window)) {
                    seen << box->text();
                    box->accept();
                } else if (auto* help = qobject_cast<CodecHelpDialog*>(window)) {
                    seen << QStringLiteral("codec help");
                    Child<QPushButton>(*help, "closeButton")->click();
                }
            });
            AddFileArguments(shown.Main(),
                             {QStringLiteral("clips/a.avi"),
                              QString::fromStdString(clips + "/b.mov"), QStringLiteral("./clips"),
                              QStringLiteral("clips/../missing.avi"),
                              QStringLiteral("clips/notes.avi")},
                             QString::fromStdString(started.Path()));
        }

        const QString out = QString::fromStdString(shown.Main().settings().OutputFolder);
        const QString in = QString::fromStdString(clips);
        QCOMPARE(RowTexts(shown.Main()),
                 (QStringList{in + QStringLiteral("/a.avi|00:00:00|00:00:02|") + out +
                                  QStringLiteral("M4V7.MP4|"),
                              in + QStringLiteral("/b.mov|00:00:00|00:00:03|") + out +
                                  QStringLiteral("M4V8.MP4|"),
                              in + QStringLiteral("/notes.avi|00:00:00|00:00:00|") + out +
                                  QStringLiteral("M4V9.MP4|")}));
        QCOMPARE(seen, (QStringList{in + QStringLiteral(" is a folder, not a regular file"),
                                    QString::fromStdString(started.File("missing.avi")) +
                                        QStringLiteral(": No such file or directory"),
                                    QStringLiteral("codec help")}));
    }
};

POCKETREEL_UI_TEST_MAIN(FileArgumentsTest)

#include "FileArgumentsTest.moc"
