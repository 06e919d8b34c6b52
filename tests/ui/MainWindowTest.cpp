/*
 * Exercises the main window, its companion dialogs and application-wide behaviour through Qt Test.
 * Most slots build the windows with CreateAppWindows from a fresh ProgramFolder, sometimes after
 * writing a Config.ini into it. They then check layout, how settings load, how profiles apply,
 * when settings are saved, folder browsing, how escaped exceptions are reported, one-shot window
 * centering and the codec help dialog. Modal dialogs block inside the call that opens them, so a
 * NextModal callback is always set up before that call to answer the dialog. MessageBoxText
 * captures any message box shown while it exists.
 */
#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/CodecHelpDialog.h"
#include "app/ConversionListView.h"
#include "app/MainWindow.h"
#include "app/NextWindowCentering.h"
#include "app/PocketReelApplication.h"
#include "settings/SettingsDialog.h"

#include "EncodingSettings.h"
#include "Folders.h"
#include "IniFile.h"
#include "SettingsFile.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using pocketreel::test::Child;
using pocketreel::test::ListOf;
using pocketreel::test::MessageBoxText;
using pocketreel::test::ModelOf;
using pocketreel::test::NextModal;
using pocketreel::test::ProgramFolder;
using pocketreel::test::TempDir;
using pocketreel::test::WriteFile;

namespace {

// Where the codec help sends a Debian user for the decoders.
const QString kCodecPage = QStringLiteral("https://wiki.debian.org/MultimediaCodecs");

// Found by object name, so renaming the combo in the window breaks every test that uses this
// helper.
QComboBox* ProfileBox(const MainWindow& window) {
    return Child<QComboBox>(window, "profileBox");
}

// Programmatic selection emits currentIndexChanged only when the index actually changes, so the
// window's preset and save handlers run just as for a user's choice.
void Pick(const MainWindow& window, int item) {
    ProfileBox(window)->setCurrentIndex(item);
}

// Reads the read-only edit, which is compared against settings().OutputFolder to show that the
// display follows the stored value.
QString OutputFolderShown(const MainWindow& window) {
    return Child<QLineEdit>(window, "outputFolderEdit")->text();
}

// Checks QLabel before QAbstractButton so that tool and push buttons give their caption. Frames,
// edits and combos give an empty string, which is why their table rows expect "".
QString Text(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(control))
        return box->title();
    return {};
}

} // namespace

// Stands in for the desktop's browser: keeps the addresses it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Holds a reference to the caller's list, so that list must outlive the recorder.
    explicit UrlRecorder(QList<QUrl>& urls) : m_urls(urls) {}
    // Q_INVOKABLE because QDesktopServices::setUrlHandler calls the handler by its method name
    // through the meta-object system.
    Q_INVOKABLE void Open(const QUrl& url) { m_urls.append(url); }

private:
    QList<QUrl>& m_urls;
};

// Each private slot runs as one test function under QtTest, in declaration order.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void EveryControlSitsAtItsPlaceWithItsText();
    void ConversionListIsASingleSelectionReportWithItsOwnScrollBar();
    void StartsWithoutConfigIni();
    void ValueThatIsNoIntegerIsShownAndTakesItsFactoryValue();
    void PickingAPresetCopiesItsThreeValuesAndSavesAtOnce();
    void CustomProfileShowsItsSummaryAndKeepsBitratesWhenChosenAgain();
    void CustomQualityOpensTheSettingsWhileItReadsSo();
    void BrowseTakesTheChosenFolderAndCloseSavesIt();
    void ExceptionFromAHandlerIsShownAndTheLoopGoesOn();
    void NextWindowCenteringCentresTheNextActivatedWindowOnce();
    void CodecHelpOffersTheDecodersPage();
};

void MainWindowTest::EveryControlSitsAtItsPlaceWithItsText() {
    ProgramFolder folder;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    const MainWindow& window = *windows.mainWindow;
    QCOMPARE(window.windowTitle(), QStringLiteral("PocketReel"));
    QCOMPARE(window.minimumSize(), QSize(786, 566));
    QCOMPARE(window.maximumSize(), QSize(786, 566));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // One row per control: its object name, the object name of its parent widget, its geometry and
    // its caption.
    struct Placed {
        const char* name;
        const char* parent;
        QRect geometry; // an empty size: the control takes the size of its text
        const char* text;
    };
    const Placed placed[] = {
        {"listPanel", "mainWindow", {12, 13, 693, 217}, ""},
        {"addButton", "mainWindow", {720, 16, 49, 41}, "Add"},
        {"removeButton", "mainWindow", {720, 72, 49, 41}, "Remove"},
        {"upButton", "mainWindow", {720, 128, 49, 41}, "Up"},
        {"downButton", "mainWindow", {720, 184, 49, 41}, "Down"},
        {"previewGroup", "mainWindow", {12, 240, 385, 265}, "Preview"},
        {"videoWindow", "previewGroup", {1, 23, 383, 241}, ""},
        {"previewPlaceholder", "videoWindow", {0, 0, 381, 245}, ""},
        {"playButton", "mainWindow", {18, 516, 33, 31}, ""},
        {"pauseButton", "mainWindow", {58, 516, 33, 31}, ""},
        {"trimBar", "mainWindow", {106, 528, 281, 20}, ""},
        {"timeLabel", "mainWindow", {274, 512, 105, 13}, "00:00:00 / 00:00:00"},
        {"outputGroup", "mainWindow", {410, 240, 359, 161}, "Output Folder"},
        {"outputLabel", "outputGroup", {8, 45, 0, 0}, "Output:"},
        {"outputFolderEdit", "outputGroup", {56, 43, 209, 18}, ""},
        {"browseButton", "outputGroup", {278, 43, 73, 23}, "Browse..."},
        {"profileLabel", "outputGroup", {8, 105, 0, 0}, "Profiles:"},
        {"profileBox", "outputGroup", {56, 104, 209, 20}, ""},
        {"settingsButton", "outputGroup", {278, 104, 73, 23}, "Setting..."},
        {"connectPspButton", "mainWindow", {541, 432, 97, 97}, "Connect PSP"},
        {"convertButton", "mainWindow", {669, 432, 97, 97}, "Convert"},
    };
    for (const Placed& control : placed) {
        auto* widget = window.findChild<QWidget*>(QLatin1String(control.name));
        QVERIFY2(widget != nullptr, control.name);
        QCOMPARE(widget->parentWidget()->objectName(), QLatin1String(control.parent));
        // QRect::isEmpty is true when the width or height is zero or less, so a row such as {8,
        // 45, 0, 0} compares only the position and leaves the size to the text.
        if (control.geometry.isEmpty())
            QCOMPARE(widget->pos(), control.geometry.topLeft());
        else
            QCOMPARE(widget->geometry(), control.geometry);
        QCOMPARE(Text(widget), QLatin1String(control.text));
    }

    // The two large actions are tool buttons with a 64 by 64 icon and their caption below it.
    for (const char* large : {"connectPspButton", "convertButton"}) {
        const auto* button = Child<QToolButton>(window, large);
        QCOMPARE(button->iconSize(), QSize(64, 64));
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!button->icon().isNull());
    }
    for (const char* glyph : {"playButton", "pauseButton"})
        QVERIFY(!Child<QToolButton>(window, glyph)->icon().isNull());
    // The picture is put in as the window first shows.
    windows.mainWindow->show();
    // Polled rather than read at once because the placeholder picture is only set once the window
    // is shown.
    QTRY_COMPARE(Child<QLabel>(window, "previewPlaceholder")->pixmap().size(), QSize(381, 245));
    auto* time = Child<QLabel>(window, "timeLabel");
    QVERIFY(time->alignment().testFlag(Qt::AlignRight));
    // Polishing first applies the style's font, so the measurement uses the font actually drawn
    // and "00:00:00 / 00:00:00" must fit in the label's width.
    time->ensurePolished();
    QVERIFY(time->fontMetrics().horizontalAdvance(time->text()) <= time->width());
    QVERIFY(Child<QLineEdit>(window, "outputFolderEdit")->isReadOnly());

    const QComboBox* profiles = ProfileBox(window);
    QVERIFY(!profiles->isEditable());
    QCOMPARE(profiles->maxVisibleItems(), 8);
    // The combo must hold exactly these seven captions in this order; the last opens custom
    // settings.
    const QStringList captions{
        QStringLiteral("Low Quality: Video: 150 kbps, Audio: 16 kbps, Mono"),
        QStringLiteral("Acceptable Quality: Video: 300 kbps, Audio: 32k bps, Mono"),
        QStringLiteral("Normal Quality: Video: 450 kbps, Audio: 48 kbps, Stereo"),
        QStringLiteral("Medium Quality: Video: 600 kbps, Audio: 64 kbps, Stereo"),
        QStringLiteral("High Quality: Video: 800 kbps, Audio: 96 kbps, Stereo"),
        QStringLiteral("Superb Quality: Video: 1000 kbps, Audio: 128 kbps, Stereo"),
        QStringLiteral("Custom Quality..."),
    };
    QCOMPARE(profiles->count(), 7);
    for (int item = 0; item < 7; ++item)
        QCOMPARE(profiles->itemText(item), captions[item]);

    // The progress timer ticks once a second but stays idle until a conversion starts.
    const auto* progressTimer = Child<QTimer>(window, "progressTimer");
    QCOMPARE(progressTimer->interval(), 1000);
    QVERIFY(!progressTimer->isActive());
    // The list's context menu offers Remove first, then Add.
    const QList<QAction*> menu = Child<QMenu>(window, "listMenu")->actions();
    QCOMPARE(menu.size(), 2);
    QCOMPARE(menu[0]->objectName(), QStringLiteral("removeAction"));
    QCOMPARE(menu[0]->text(), QStringLiteral("Remove"));
    QCOMPARE(menu[1]->objectName(), QStringLiteral("addAction"));
    QCOMPARE(menu[1]->text(), QStringLiteral("Add"));
}

void MainWindowTest::ConversionListIsASingleSelectionReportWithItsOwnScrollBar() {
    ProgramFolder folder;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& window = *windows.mainWindow;
    ConversionListView& list = *ListOf(window);
    auto* panel = Child<QFrame>(window, "listPanel");
    QCOMPARE(list.parentWidget(), panel);
    const QStringList columns{QStringLiteral("Source"), QStringLiteral("Begin Time"),
                              QStringLiteral("End Time"), QStringLiteral("Output")};
    const int widths[] = {300, 80, 80, 250};
    for (int column = 0; column < columns.size(); ++column) {
        QCOMPARE(list.model()->headerData(column, Qt::Horizontal).toString(), columns[column]);
        QCOMPARE(list.columnWidth(column), widths[column]);
    }
    QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!list.rootIsDecorated());
    // The inactive highlight matches the active one, so the selected row keeps its colour when the
    // list loses focus.
    QCOMPARE(list.palette().color(QPalette::Inactive, QPalette::Highlight),
             list.palette().color(QPalette::Active, QPalette::Highlight));

    // The separately named scroll bar must be the list's own vertical bar, not a sibling control.
    auto* scrollBar = Child<QScrollBar>(window, "listScrollBar");
    QCOMPARE(list.verticalScrollBar(), scrollBar);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Hidden while the list is empty; after 40 rows are appended it has to appear.
    QVERIFY(!scrollBar->isVisible());
    pocketreel::EncodingSettings numbering;
    numbering.OutputFolder = folder.dir.File("out/");
    std::vector<std::string> sources;
    for (int row = 0; row < 40; ++row)
        sources.push_back(folder.dir.File("clip" + std::to_string(row) + ".avi"));
    // The predicate answers false for every path, and numbering supplies the output folder for the
    // new rows.
    ModelOf(window)->append(sources, numbering, [](const std::string&) { return false; });
    QTRY_VERIFY(scrollBar->isVisible());
    QCOMPARE(scrollBar->width(), 19);
    // Maps the bar's origin into panel coordinates. With the panel 693 wide, its last column is
    // 692, so bar.right() must be at least 690.
    const QRect bar(scrollBar->mapTo(panel, QPoint(0, 0)), scrollBar->size());
    QVERIFY2(panel->width() - 1 - bar.right() <= 2, "at the panel's right edge");
    window.hide();
}

// With no Config.ini, the settings equal a default-constructed EncodingSettings except for the
// output folder, a subfolder of the program folder that must already exist.
void MainWindowTest::StartsWithoutConfigIni() {
    ProgramFolder folder;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& window = *windows.mainWindow;
    pocketreel::EncodingSettings zero;
    zero.OutputFolder = folder.dir.File("Corvane-soft/");
    QCOMPARE(window.settings(), zero);
    QVERIFY(pocketreel::FolderExists(zero.OutputFolder));
    QCOMPARE(OutputFolderShown(window), QString::fromStdString(zero.OutputFolder));
    window.show();
    QCOMPARE(ProfileBox(window)->currentIndex(), 0);
    // Showing the window selects item 0 but applies no preset, so VideoKbps keeps its default of
    // 0.
    QCOMPARE(window.settings().ProfileIndex, 0); // showing the profile applies no preset
    QCOMPARE(window.settings().VideoKbps, 0);
    QCOMPARE(windows.settingsDialog->windowTitle(), QStringLiteral("Settings"));
    QVERIFY(!windows.settingsDialog->isVisible());
    QVERIFY(!windows.codecHelpDialog->isVisible());
    window.hide();
}

// "45O" ends in a letter, so it is not an integer; loading reports it in a message box and falls
// back to the factory value.
void MainWindowTest::ValueThatIsNoIntegerIsShownAndTakesItsFactoryValue() {
    ProgramFolder folder;
    folder.WriteConfig(
        "Profiles=3\nVideoQuality=45O\nAudioQuality=64\nOutput=" + folder.dir.Path() + "\n");
    // Created before CreateAppWindows because the box appears while the settings load.
    MessageBoxText message;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    QCOMPARE(message.text, QStringLiteral("'45O' is not a valid integer value"));
    QCOMPARE(message.caption, QStringLiteral("PocketReel"));
    const pocketreel::EncodingSettings& settings = windows.mainWindow->settings();
    // The expected 450 is the factory video value, not the 600 of preset 3, so the fallback comes
    // from the defaults rather than from the chosen profile.
    QCOMPARE(settings.VideoKbps, 450);
    QCOMPARE(settings.ProfileIndex, 3);
    QCOMPARE(settings.AudioKbps, 64);
    // The keys the file does not hold take their factory values too.
    QCOMPARE(settings.ResolutionIndex, 0);
    QCOMPARE(settings.FrameRateIndex, 1);
    QCOMPARE(settings.ChannelsIndex, 1);
    QCOMPARE(settings.Volume, 100);
    QCOMPARE(settings.NextFileNumber, 30000);
    // The stored output folder always ends in a slash, even when the file gives none.
    QCOMPARE(settings.OutputFolder, folder.dir.Path() + "/");
}

// Preset 2 supplies video 450, audio 48 and stereo (ChannelsIndex 1). The file's resolution 2,
// frame rate 1 and volume 120 stay as they were.
void MainWindowTest::PickingAPresetCopiesItsThreeValuesAndSavesAtOnce() {
    ProgramFolder folder;
    folder.WriteConfig("Profiles=0\nResolution=2\nFramerate=1\nChannels=0\nVideoQuality=150\n"
                       "AudioQuality=16\nVolume=120\nPspNumber=7\n");
    const AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& window = *windows.mainWindow;
    window.show();
    Pick(window, 2);
    QCOMPARE(ProfileBox(window)->currentText(),
             QStringLiteral("Normal Quality: Video: 450 kbps, Audio: 48 kbps, Stereo"));
    pocketreel::EncodingSettings expected = window.settings();
    // The saved file holds no Output until the window closes (see the browse test), so the
    // expected copy drops it before the comparison.
    expected.OutputFolder.clear();
    QCOMPARE(expected.ProfileIndex, 2);
    QCOMPARE(expected.VideoKbps, 450);
    QCOMPARE(expected.AudioKbps, 48);
    QCOMPARE(expected.ChannelsIndex, 1);
    QCOMPARE(expected.ResolutionIndex, 2);
    QCOMPARE(expected.FrameRateIndex, 1);
    QCOMPARE(expected.Volume, 120);
    QCOMPARE(folder.Saved(), expected); // written without closing the window
    window.hide();
}

// When the file names the custom profile, item 6's caption becomes a summary of the loaded values:
// 300, 32 and mono here.
void MainWindowTest::CustomProfileShowsItsSummaryAndKeepsBitratesWhenChosenAgain() {
    ProgramFolder folder;
    folder.WriteConfig("Profiles=6\nVideoQuality=300\nAudioQuality=32\nChannels=0\n");
    const AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& window = *windows.mainWindow;
    window.show();
    QCOMPARE(ProfileBox(window)->currentIndex(), 6);
    QCOMPARE(ProfileBox(window)->itemText(6),
             QStringLiteral("Custom Quality: Video: 300 kbps, Audio: 32kbps, Mono"));

    // Preset 4 sets video 800, audio 96 and stereo, and saves them at once.
    Pick(window, 4);
    QCOMPARE(folder.Saved().ProfileIndex, 4);
    QCOMPARE(folder.Saved().VideoKbps, 800);
    bool dialogShown = false;
    SettingsDialog* settingsDialog = windows.settingsDialog.get();
    // Only a finished dialog would set the flag. Using the dialog as the context object ties the
    // connection's lifetime to it.
    QObject::connect(settingsDialog, &QDialog::finished, settingsDialog,
                     [&dialogShown] { dialogShown = true; });
    // Returning to Custom from a preset opens no dialog and keeps preset 4's 800/96/stereo instead
    // of restoring the earlier 300/32/mono.
    Pick(window, 6);
    QVERIFY(!dialogShown);
    const pocketreel::EncodingSettings saved = folder.Saved();
    QCOMPARE(saved.ProfileIndex, 6);
    QCOMPARE(saved.VideoKbps, 800);
    QCOMPARE(saved.AudioKbps, 96);
    QCOMPARE(saved.ChannelsIndex, 1);
    window.hide();
}

// Here Custom is chosen from preset 1 rather than from a file that was already custom, and the
// settings dialog opens modally.
void MainWindowTest::CustomQualityOpensTheSettingsWhileItReadsSo() {
    ProgramFolder folder;
    folder.WriteConfig("Profiles=1\nVideoQuality=300\nAudioQuality=32\n");
    const AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& window = *windows.mainWindow;
    window.show();
    // Prepared before Pick because the dialog blocks inside the selection handler; rejecting it
    // ends that handler.
    NextModal dialog([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    Pick(window, 6);
    // Even after rejection, the profile stays 6 and is saved, while the bitrates keep the file's
    // 300.
    QCOMPARE(dialog.Seen(), windows.settingsDialog.get());
    QCOMPARE(window.settings().ProfileIndex, 6);
    QCOMPARE(window.settings().VideoKbps, 300);
    QCOMPARE(folder.Saved().ProfileIndex, 6);
    window.hide();
}

void MainWindowTest::BrowseTakesTheChosenFolderAndCloseSavesIt() {
    ProgramFolder folder;
    TempDir chosen;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& window = *windows.mainWindow;
    const std::string before = window.settings().OutputFolder;
    window.show();
    auto* browse = Child<QPushButton>(window, "browseButton");

    // First pass: cancel, recording the title and start folder. A slash is appended because
    // OutputFolder keeps its trailing one.
    QString title;
    QString start;
    NextModal cancel([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        title = dialog->windowTitle();
        start = dialog->directory().absolutePath() + QLatin1Char('/');
        dialog->reject();
    });
    browse->click();
    QCOMPARE(title, QStringLiteral("Please choose directory"));
    QCOMPARE(start, QString::fromStdString(before));
    QCOMPARE(window.settings().OutputFolder, before);

    // Second pass: point the dialog at the temporary folder and accept it.
    NextModal choose([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog != nullptr);
        dialog->setDirectory(QString::fromStdString(chosen.Path()));
        static_cast<QDialog*>(dialog)->accept();
    });
    browse->click();
    QCOMPARE(window.settings().OutputFolder, chosen.Path() + "/");
    QCOMPARE(OutputFolderShown(window), QString::fromStdString(chosen.Path() + "/"));
    QCOMPARE(folder.SavedOutput(), std::string()); // only closing writes Output

    // Closing the window is what writes Output to the file.
    window.close();
    QCOMPARE(folder.SavedOutput(), chosen.Path() + "/");
}

// Two zero-delay timers fire in the order they were created: the first throws, the second sets a
// flag. The flag being set proves the event loop survived the throw.
void MainWindowTest::ExceptionFromAHandlerIsShownAndTheLoopGoesOn() {
    QObject receiver;
    struct Case {
        std::function<void()> fail;
        QString shown;
    };
    // A std::runtime_error shows its what() text. A thrown int carries no message, so the box text
    // is empty.
    const Case cases[] = {
        {[] { throw std::runtime_error("Unable to write to /nowhere/Config.ini"); },
         QStringLiteral("Unable to write to /nowhere/Config.ini")},
        {[] { throw 42; }, QString()},
    };
    for (const Case& failure : cases) {
        MessageBoxText message;
        bool laterHandlerRan = false;
        QTimer::singleShot(0, &receiver, failure.fail);
        QTimer::singleShot(0, &receiver, [&laterHandlerRan] { laterHandlerRan = true; });
        QTRY_VERIFY(laterHandlerRan);
        QCOMPARE(message.caption, QStringLiteral("PocketReel"));
        QCOMPARE(message.text, failure.shown);
        // A modal window must have appeared, so the report is a real message box and not only a
        // log.
        QVERIFY(message.modal.Seen() != nullptr);
    }
}

// Odd sizes make the halving truncate. On a 1920 by 1080 screen at the origin, a 301 by 201 frame
// would sit at (809, 439).
void MainWindowTest::NextWindowCenteringCentresTheNextActivatedWindowOnce() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget first;
    first.resize(301, 201);
    first.move(0, 0);
    QWidget second;
    second.resize(100, 100);
    second.move(0, 0);

    // The hook stays installed until a window is activated, then removes itself.
    NextWindowCentering::install();
    QVERIFY(NextWindowCentering::isInstalled());
    first.show();
    QVERIFY(QTest::qWaitForWindowActive(&first));
    QTRY_VERIFY(!NextWindowCentering::isInstalled());
    const QSize frame = first.frameGeometry().size();
    QCOMPARE(first.pos(), QPoint(screen.left() + (screen.width() - frame.width()) / 2,
                                 screen.top() + (screen.height() - frame.height()) / 2));

    // The hook is gone, so the second window stays where it was put.
    second.show();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    QCOMPARE(second.pos(), QPoint(0, 0));

    // A hook taken back before any window of ours became active (the desktop's own folder
    // dialog is none) moves nothing later.
    second.hide();
    // Installing and removing the hook before any activation must leave later windows unmoved.
    NextWindowCentering::install();
    NextWindowCentering::uninstall();
    QVERIFY(!NextWindowCentering::isInstalled());
    second.show();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    QCOMPARE(second.pos(), QPoint(0, 0));
}

// The dialog has a fixed size and no close button in its title bar, so it can only be left through
// its own buttons.
void MainWindowTest::CodecHelpOffersTheDecodersPage() {
    CodecHelpDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Error"));
    QCOMPARE(dialog.minimumSize(), QSize(351, 155));
    QCOMPARE(dialog.maximumSize(), QSize(351, 155));
    QVERIFY(!dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(Child<QLabel>(dialog, "messageLabel")->text(),
             QStringLiteral("Can not open this video file."));
    QCOMPARE(Child<QLabel>(dialog, "adviceLabel")->text(),
             QStringLiteral("Please download and install  the Pelmorin Codec Pack:"));
    const auto* link = Child<QLabel>(dialog, "linkLabel");
    QCOMPARE(link->text(), kCodecPage);
    QVERIFY(link->font().underline());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);

    QList<QUrl> opened;
    UrlRecorder recorder(opened);
    // Routing https through the recorder keeps the test from launching a browser and records what
    // the dialog asks to open.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");

    // Download accepts the dialog and opens the page exactly once.
    NextModal download(
        [&dialog](QWidget*) { Child<QPushButton>(dialog, "downloadButton")->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(opened, QList<QUrl>{QUrl(kCodecPage)});

    // Close also accepts the dialog but opens nothing, so the count stays at 1.
    NextModal close([&dialog](QWidget*) { Child<QPushButton>(dialog, "closeButton")->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(opened.size(), 1);
    // Removed so that the global handler does not outlive the recorder on the stack.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

POCKETREEL_UI_TEST_MAIN(MainWindowTest)

#include "MainWindowTest.moc"
