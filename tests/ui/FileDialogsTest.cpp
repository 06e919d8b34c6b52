#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/DialogFolders.h"
#include "app/MainWindow.h"

#include "FileText.h"
#include "IniFile.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

using pocketreel::test::Child;
using pocketreel::test::ChooseFiles;
using pocketreel::test::NextModal;
using pocketreel::test::ProgramFolder;
using pocketreel::test::Q;
using pocketreel::test::ShownWindows;
using pocketreel::test::TempDir;

namespace {

// Runs a command of the main window that opens a file dialog, and hands the dialog to act,
// which finishes it.
void WithFileDialog(const std::function<void()>& command,
                    const std::function<void(QFileDialog&)>& act) {
    NextModal handler([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    command();
    QVERIFY(handler.Seen() != nullptr);
}

void ClickAdd(const MainWindow& window) {
    Child<QToolButton>(window, "addButton")->click();
}

void ClickBrowse(const MainWindow& window) {
    Child<QPushButton>(window, "browseButton")->click();
}

QString StartFolder(const QFileDialog& dialog) {
    return dialog.directory().absolutePath();
}

} // namespace

class FileDialogsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> places;
    std::string clips, chosen;

private slots:
    void initTestCase() {
        places = std::make_unique<TempDir>();
        clips = places->File("clips");
        chosen = places->File("chosen");
        std::filesystem::create_directories(clips);
        std::filesystem::create_directories(chosen);
        QVERIFY(pocketreel::test::MakeClip(clips + "/clip.avi", {.seconds = 1}));
    }

    // The folder "Add" took files from and the folder "Browse..." chose come back in the next
    // session, from a section of the program's own in Config.ini.
    void AddAndBrowseRememberTheirFoldersAcrossSessions() {
        {
            ShownWindows shown("Volume=90\n");
            WithFileDialog([&] { ClickAdd(shown.Main()); },
                           [&](QFileDialog& dialog) {
                               ChooseFiles(&dialog, Q(clips), {QStringLiteral("clip.avi")});
                           });
            WithFileDialog([&] { ClickBrowse(shown.Main()); },
                           [&](QFileDialog& dialog) {
                               dialog.setDirectory(Q(chosen));
                               static_cast<QDialog&>(dialog).accept();
                           });
            QCOMPARE(shown.Main().rows().size(), std::size_t(1));
            QVERIFY(pocketreel::test::WaitForLengths(shown.Main()));
            shown.Main().close();
            const std::string config =
                *pocketreel::ReadWholeFile(shown.folder.dir.File("Config.ini"));
            // The settings keep their section and its format; ours follows it.
            QVERIFY2(config.rfind("[Settings]\n", 0) == 0, config.c_str());
            QVERIFY2(config.find("\nOutput=" + chosen +
                                 "/\n\n[PocketReel]\nLastAddFolder=" + clips +
                                 "\nLastBrowseFolder=" + chosen + "\n") != std::string::npos,
                     config.c_str());
            QCOMPARE(shown.folder.Saved().Volume, 90);

            AppWindows next = CreateAppWindows(shown.folder.Paths());
            next.mainWindow->show();
            QString addStart;
            WithFileDialog([&] { ClickAdd(*next.mainWindow); },
                           [&](QFileDialog& dialog) { addStart = StartFolder(dialog); });
            QCOMPARE(addStart, Q(clips));
            next.mainWindow->hide();
        }
    }

    // "Browse..." opens at the output folder; when that folder has gone, at the folder chosen
    // last.
    void BrowseStartsAtTheOutputFolderOrElseAtTheFolderChosenLast() {
        TempDir output;
        ShownWindows shown("Output=" + output.Path() + "\n");
        pocketreel::IniFile(shown.folder.dir.File("Config.ini"))
            .WriteString("PocketReel", "LastBrowseFolder", chosen);
        AppWindows windows = CreateAppWindows(shown.folder.Paths());
        QString start;
        WithFileDialog([&] { ClickBrowse(*windows.mainWindow); },
                       [&](QFileDialog& dialog) { start = StartFolder(dialog); });
        QCOMPARE(start, Q(output.Path()));
        std::filesystem::remove(output.Path());
        WithFileDialog([&] { ClickBrowse(*windows.mainWindow); },
                       [&](QFileDialog& dialog) { start = StartFolder(dialog); });
        QCOMPARE(start, Q(chosen));
    }

    // A folder whose name holds a line break is never written into Config.ini.
    void AFolderConfigIniCannotHoldIsLeftOut() {
        ProgramFolder folder;
        folder.WriteConfig("Volume=90\n");
        DialogFolders{QStringLiteral("/videos/two\nlines"), Q(chosen)}.Save(
            folder.dir.File("Config.ini"));
        const DialogFolders loaded = DialogFolders::Load(folder.dir.File("Config.ini"));
        QCOMPARE(loaded.LastAdd, QString());
        QCOMPARE(loaded.LastBrowse, Q(chosen));
        QCOMPARE(folder.Saved().Volume, 90);
    }

    // A path typed into Qt's own dialog opens its completion list; Return then finishes the
    // dialog, and the list must go with it instead of staying over the main window.
    void NoCompletionListOutlivesItsDialog() {
        ShownWindows shown("");
        QVERIFY(shown.exposed);
        const struct {
            std::function<void()> command;
            std::string folder;
            QString name;
        } dialogs[] = {
            {[&] { ClickAdd(shown.Main()); }, clips, QStringLiteral("clip.avi")},
            {[&] { ClickBrowse(shown.Main()); }, places->Path(), QStringLiteral("chosen")},
        };
        for (const auto& [command, folder, name] : dialogs) {
            WithFileDialog(command, [&](QFileDialog& dialog) {
                // The list completes from what the dialog has read of the folder.
                dialog.setDirectory(Q(folder));
                auto* files = dialog.findChild<QFileSystemModel*>();
                QTRY_VERIFY(files->rowCount(files->index(Q(folder))) > 0);
                auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                field->setFocus();
                QTest::keyClicks(field, name);
                QList<QAbstractItemView*> lists;
                for (QCompleter* completer : dialog.findChildren<QCompleter*>())
                    lists << completer->popup();
                QTRY_VERIFY(std::any_of(lists.begin(), lists.end(),
                                        [](QAbstractItemView* list) { return list->isVisible(); }));
                QTest::keyClick(field, Qt::Key_Return);
                // Finished: the dialog still exists, its lists are all gone from the screen.
                QVERIFY(!dialog.isVisible());
                for (QAbstractItemView* list : lists)
                    QVERIFY(!list->isVisible());
            });
        }
        QCOMPARE(shown.Main().rows().size(), std::size_t(1));
        QCOMPARE(shown.Main().settings().OutputFolder, chosen + "/");
    }
};

POCKETREEL_UI_TEST_MAIN(FileDialogsTest)

#include "FileDialogsTest.moc"
