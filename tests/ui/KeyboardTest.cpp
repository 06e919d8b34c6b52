/*
 * Drives the program's windows by keyboard alone and checks that each key does what its button
 * does, or nothing where it should not act. Each test builds fresh windows, either ShownWindows
 * from config text or CreateAppWindows over a ProgramFolder. Modal dialogs are answered by
 * NextModal callbacks that run once the dialog opens, so each callback is set up before the key or
 * exec that opens it. Row keys act only while the list has keyboard focus, so focus and activation
 * are set explicitly before they are pressed. The three clips are made once in initTestCase and
 * are used by the first test's file dialog.
 */
#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/CodecHelpDialog.h"
#include "app/ConversionListView.h"
#include "app/MainWindow.h"
#include "convert/ProgressDialog.h"
#include "psp/PspWindow.h"
#include "settings/SettingsDialog.h"

#include "FakeDrives.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using pocketreel::GraphState;
using pocketreel::test::Child;
using pocketreel::test::ChooseFiles;
using pocketreel::test::ListOf;
using pocketreel::test::MessageBoxText;
using pocketreel::test::NextModal;
using pocketreel::test::PreviewControls;
using pocketreel::test::ProgramFolder;
using pocketreel::test::ShownWindows;
using pocketreel::test::TempDir;

namespace {

// The file names of the rows, top to bottom: "a.avi b.avi".
QString Sources(const MainWindow& window) {
    // Joining with single spaces lets a whole row order be compared as one string; an empty list
    // gives an empty string.
    QStringList names;
    for (const pocketreel::ListRow& job : window.rows())
        names << QString::fromStdString(std::filesystem::path(job.Source).filename().string());
    return names.join(QLatin1Char(' '));
}

void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(target, key, modifiers);
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> clips;

private slots:
    void initTestCase() {
        clips = std::make_unique<TempDir>();
        for (const char* name : {"a.avi", "b.avi", "c.avi"})
            QVERIFY(pocketreel::test::MakeClip(clips->File(name), {.seconds = 4}));
    }

    // Ctrl+O adds as "Add" does; the row keys act on the list while it has the focus.
    void TheListKeysAddRemoveMoveLoadAndPlayRows() {
        ShownWindows shown("PspNumber=1\n");
        MainWindow& window = shown.Main();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ConversionListView* list = ListOf(window);
        const PreviewControls preview(window);

        // Armed before Ctrl+O, because the file dialog opened by the key blocks inside Press and
        // only this callback can choose the clips and accept it.
        NextModal add([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            ChooseFiles(
                dialog, QString::fromStdString(clips->Path()),
                {QStringLiteral("a.avi"), QStringLiteral("b.avi"), QStringLiteral("c.avi")});
        });
        Press(list, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Sources(window), QStringLiteral("a.avi b.avi c.avi"));
        // The rows are compared by name before their lengths are known, and this waits for the
        // lengths to be filled in before any row key is pressed.
        QVERIFY(pocketreel::test::WaitForLengths(window));

        // The offscreen platform hands activation back to no window when a dialog closes, and
        // a dialog made at that first "Add" may still take it after the main window had it.
        window.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(&window));
        list->setFocus();
        QVERIFY(list->hasFocus());
        // Worked case: row 2 (c.avi) moved up with Alt+Up swaps with b.avi, giving "a.avi c.avi
        // b.avi", and the selection follows c.avi to row 1.
        list->selectRow(2);
        Press(list, Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(Sources(window), QStringLiteral("a.avi c.avi b.avi"));
        QCOMPARE(list->selectedRow(), 1);
        Press(list, Qt::Key_Down, Qt::AltModifier);
        // The first Alt+Down puts c.avi back at row 2. The second, pressed on the last row, must
        // change nothing, so the order reads a, b, c again.
        Press(list, Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(Sources(window), QStringLiteral("a.avi b.avi c.avi"));

        // Elsewhere Delete is that control's own key.
        auto* profiles = Child<QComboBox>(window, "profileBox");
        profiles->setFocus();
        // Delete pressed on the combo box must leave all three rows, which shows the list's Delete
        // is bound to the list and not to the whole window.
        Press(profiles, Qt::Key_Delete);
        QCOMPARE(list->model()->rowCount(), 3);
        list->setFocus();
        list->selectRow(0);
        Press(list, Qt::Key_Delete);
        QCOMPARE(Sources(window), QStringLiteral("b.avi c.avi"));

        list->selectRow(1);
        // Return loads the selected row into the preview paused and hides the placeholder. Space
        // then plays from the list, and Space on the trim bar pauses, so Space toggles in both
        // places. QTRY is used because the state changes after the key returns.
        Press(list, Qt::Key_Return);
        QCOMPARE(preview.graph->GetState(), GraphState::gsPaused);
        QVERIFY(preview.placeholder->isHidden());
        Press(list, Qt::Key_Space);
        QTRY_COMPARE(preview.graph->GetState(), GraphState::gsPlaying);
        preview.trimBar->setFocus();
        Press(preview.trimBar, Qt::Key_Space);
        QTRY_COMPARE(preview.graph->GetState(), GraphState::gsPaused);
        // Neither Return nor Space removes a row.
        QCOMPARE(list->model()->rowCount(), 2);
    }

    void CtrlReturnConvertsAsTheButtonDoes() {
        ShownWindows shown("");
        MainWindow& window = shown.Main();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        MessageBoxText message;
        // With an empty list, Ctrl+Return must give the same refusal as "Convert"; QTRY waits
        // because the message box comes after the key press.
        Press(ListOf(window), Qt::Key_Return, Qt::ControlModifier);
        QTRY_COMPARE(message.text, QStringLiteral("Please add video files to list"));
    }

    // F5 looks for the PSP at once, without waiting for the window's next tick.
    void F5RefreshesThePspWindow() {
        TempDir places;
        pocketreel::test::FakeDrives drives;
        const std::string psp = places.File("psp");
        std::filesystem::create_directories(psp + "/MP_ROOT/100MNV01");
        drives.Mount(psp, true);
        pocketreel::EncodingSettings settings;
        settings.OutputFolder = places.Path() + "/";
        PspWindow window(settings, {});
        window.setDriveSource({drives.MountTable(), drives.SysfsRoot()});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // With the timer stopped, a folder can appear only through F5, and the empty box shows
        // that nothing was found before the key.
        Child<QTimer>(window, "refreshTimer")->stop();
        auto* folders = Child<QComboBox>(window, "pspFolderBox");
        QCOMPARE(folders->count(), 0);
        Press(&window, Qt::Key_F5);
        QCOMPARE(folders->currentText(), QString::fromStdString(psp + "/MP_ROOT/100MNV01"));
        window.hide();
    }

    // Escape closes the dialogs it closed before the keys were added, and nothing else.
    void EscapeClosesWhatItClosedBefore() {
        ProgramFolder folder;
        folder.WriteConfig("");
        AppWindows windows = CreateAppWindows(folder.Paths());
        windows.mainWindow->show();
        QVERIFY(QTest::qWaitForWindowActive(windows.mainWindow.get()));
        Press(windows.mainWindow.get(), Qt::Key_Escape);
        QVERIFY(windows.mainWindow->isVisible());

        const struct {
            QDialog* dialog;
            bool closes;
        } cases[] = {
            {windows.settingsDialog.get(), true},
            {windows.pspWindow.get(), true},
            {windows.codecHelpDialog.get(), true},
            {windows.progressDialog.get(), false}, // only "Cancel" ends a conversion
        };
        for (const auto& shown : cases) {
            bool closed = false;
            // Checks that the dialog opened is the one under test, then records whether Escape
            // closed it.
            NextModal escape([&](QWidget* modal) {
                QCOMPARE(modal, static_cast<QWidget*>(shown.dialog));
                Press(modal, Qt::Key_Escape);
                closed = !modal->isVisible();
                if (!closed)
                    shown.dialog->done(QDialog::Rejected);
            });
            // Blocks until the callback has pressed Escape or ended the dialog.
            shown.dialog->exec();
            QCOMPARE(closed, shown.closes);
        }
    }

    // Buttons that show only a picture are named for assistive tools and explained on hover.
    void EveryButtonWithoutACaptionHasANameAndATooltip() {
        ProgramFolder folder;
        AppWindows windows = CreateAppWindows(folder.Paths());
        int pictureOnly = 0;
        for (QWidget* window :
             QList<QWidget*>{windows.mainWindow.get(), windows.settingsDialog.get(),
                             windows.progressDialog.get(), windows.pspWindow.get(),
                             windows.codecHelpDialog.get()}) {
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                // Skips buttons that belong to another top-level window, so each button is counted
                // once under its own window, and skips buttons that have a caption.
                if (button->window() != window || !button->text().isEmpty())
                    continue;
                ++pictureOnly;
                QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
                QVERIFY2(!button->toolTip().isEmpty(), qPrintable(button->objectName()));
            }
        }
        // The fixed count makes any new picture-only button fail this test until the count is
        // raised.
        QCOMPARE(pictureOnly, 2);
        QCOMPARE(Child<QAbstractButton>(*windows.mainWindow, "playButton")->accessibleName(),
                 QStringLiteral("Play"));
        QCOMPARE(Child<QAbstractButton>(*windows.mainWindow, "pauseButton")->accessibleName(),
                 QStringLiteral("Pause"));
    }
};

POCKETREEL_UI_TEST_MAIN(KeyboardTest)

#include "KeyboardTest.moc"
