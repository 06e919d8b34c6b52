/*
 * Tests the settings dialog as the user reaches it, through the main window's "Setting..." button.
 * Each test writes a Config.ini into a ProgramFolder and builds the application's windows from it.
 * It then works the shown dialog's controls through WithSettingsDialog, and afterwards checks
 * three things: the main window's settings, the output names of its rows, and what was saved to
 * the folder. Controls are found by object name with the small helpers below, so a renamed control
 * in the dialog breaks these lookups.
 */
#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/ConversionListView.h"
#include "app/MainWindow.h"
#include "settings/IntegerSpinEdit.h"
#include "settings/SettingsDialog.h"

#include "FileText.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSpinBox>

using namespace pocketreel;
using pocketreel::test::Child;
using pocketreel::test::MessageBoxText;
using pocketreel::test::NextModal;
using pocketreel::test::ProgramFolder;

namespace {

// The settings of the "Normal Quality" preset: profile index 2 with its 450 kbps video and 48 kbps
// audio, resolution index 1 ("368 X 208"), frame rate index 0 ("14.985") and channels index 1
// (stereo); file numbering starts at 30000.
const char* kNormalQualityConfig =
    "Profiles=2\nResolution=1\nFramerate=0\nChannels=1\n"
    "VideoQuality=450\nAudioQuality=48\nVolume=80\nPspNumber=30000\n";

// The profile box's last item, "Custom Quality" or the custom profile's summary.
constexpr int kCustomItem = 6;

// Opens the dialog with "Setting..." and runs act on it while it is shown modally; act ends
// by pressing one of its buttons.
void WithSettingsDialog(MainWindow& main, const std::function<void(SettingsDialog&)>& act) {
    // The handler has to exist before the click, because the dialog is modal and the button's
    // click only comes back once the dialog has been closed.
    NextModal handler([&act](QWidget* window) {
        auto* dialog = qobject_cast<SettingsDialog*>(window);
        // A window that is not a SettingsDialog fails here, and act is never run on it.
        QVERIFY(dialog != nullptr);
        act(*dialog);
        // A failed check returns early; the dialog must not keep the test waiting.
        if (dialog->isVisible())
            dialog->reject();
    });
    // Opens the dialog; by the time this returns, the handler has run and the dialog is closed.
    Child<QPushButton>(main, "settingsButton")->click();
    // Proves a modal window did appear; otherwise, with no dialog at all, act would never run and
    // every check inside it would be skipped without failing.
    QVERIFY(handler.Seen() != nullptr);
}

// The lookups below find the dialog's controls by object name, the names being those the dialog
// gives its widgets.
QComboBox* Box(const SettingsDialog& dialog, const char* name) {
    return Child<QComboBox>(dialog, name);
}

IntegerSpinEdit* Field(const SettingsDialog& dialog, const char* name) {
    return Child<IntegerSpinEdit>(dialog, name);
}

QPushButton* Button(const SettingsDialog& dialog, const char* name) {
    return Child<QPushButton>(dialog, name);
}

QString VolumeText(const SettingsDialog& dialog) {
    return Child<QLabel>(dialog, "volumeLabel")->text();
}

// Selecting everything first makes the keys replace the field's text rather than add to it, so
// typing "801" into a field showing "800" leaves "801", not "800801".
void Type(IntegerSpinEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A click on one of a field's step buttons, where the style draws it.
void ClickStep(IntegerSpinEdit* field, QStyle::SubControl button) {
    // The option is filled from the field itself, so the style computes the same button rectangles
    // it uses when drawing. The button symbols and frame move those rectangles, and the click
    // lands in the middle of the chosen one.
    QStyleOptionSpinBox option;
    option.initFrom(field);
    option.subControls = QStyle::SC_All;
    option.buttonSymbols = field->buttonSymbols();
    option.frame = field->hasFrame();
    const QRect place = field->style()->subControlRect(QStyle::CC_SpinBox, &option, button, field);
    QTest::mouseClick(field, Qt::LeftButton, {}, place.center());
}

// The field loses the keyboard focus, as when the user goes on to another control; sent
// straight to it, as the dialog need not be the active window.
void Leave(IntegerSpinEdit* field) {
    // A tab-reason focus-out, the same event the field gets when the user tabs away, which is what
    // makes it settle its text.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

// Each output becomes one row with the same source and a 5-second end, and the rows keep the order
// given, which the renumbering tests rely on.
void AddRows(const MainWindow& main, const std::vector<std::string>& outputs) {
    for (const std::string& output : outputs)
        test::ModelOf(main)->adopt({{.Source = "/v/clip.avi", .EndSeconds = 5, .Output = output}});
}

// Output paths in the main window's row order, for comparing whole lists at once.
std::vector<std::string> Outputs(const MainWindow& main) {
    std::vector<std::string> outputs;
    for (const ListRow& job : main.rows())
        outputs.push_back(job.Output);
    return outputs;
}

} // namespace

class SettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void ControlsShowTheStoredSettings();
    void FileNumberRenumbersEveryRowInListOrder();
    void TheAvcSizeNamesEveryRowMaqAndIsSaved();
    void PresetFillsItsValuesAndAnEditMakesItCustom();
    void DefaultShowsFactoryValuesAndMovesTheFileNumberEvenOnCancel();
    void CustomProfileShowsItsSummaryInTheMainWindow();
    void WithoutConfigIniTheFirstShowingTurnsCustom();
    void SliderAtItsEndStoresTwoHundred();
    void FieldThatIsNoNumberKeepsTheDialogOpenAndChangesNothing();
    void NumberFieldsStepWithinTheirRanges();
};

// The fixed layout is checked on the dialog before it is ever shown, and the values it loaded are
// checked only once it has been opened.
void SettingsDialogTest::ControlsShowTheStoredSettings() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    SettingsDialog& dialog = *windows.settingsDialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dialog.size(), QSize(333, 419));
    QVERIFY(Button(dialog, "okButton")->isDefault());
    QCOMPARE(Child<QFrame>(dialog, "buttonSeparator")->geometry(), QRect(8, 360, 313, 2));
    QCOMPARE(Field(dialog, "fileNumberEdit")->geometry(), QRect(136, 312, 121, 20));

    WithSettingsDialog(*windows.mainWindow, [](SettingsDialog& shown) {
        QCOMPARE(Box(shown, "profileBox")->currentText(), QStringLiteral("Normal Quality"));
        QCOMPARE(Box(shown, "resolutionBox")->currentText(), QStringLiteral("368 X 208"));
        QCOMPARE(Box(shown, "frameRateBox")->currentText(), QStringLiteral("14.985"));
        QCOMPARE(Box(shown, "channelsBox")->currentText(), QStringLiteral("2 Channels, Stereo"));
        QCOMPARE(Field(shown, "videoBitrateEdit")->text(), QStringLiteral("450"));
        QCOMPARE(Field(shown, "audioBitrateEdit")->text(), QStringLiteral("48"));
        QCOMPARE(Child<QSlider>(shown, "volumeSlider")->value(), 80);
        QCOMPARE(VolumeText(shown), QStringLiteral("Volume: 80%"));
        QCOMPARE(Field(shown, "fileNumberEdit")->text(), QStringLiteral("30000"));
        Button(shown, "cancelButton")->click();
    });
}

// The rows start as 30001, 30000, 30002. Typing 100 numbers them by their place in the list,
// giving 100, 101, 102, and the next free number becomes 100 plus three rows, which is 103. That
// number is saved, and the unchanged video bitrate is saved with it.
void SettingsDialogTest::FileNumberRenumbersEveryRowInListOrder() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& main = *windows.mainWindow;
    const std::string out = main.settings().OutputFolder;
    // Names out of list order, as "Up" leaves them.
    AddRows(main, {out + "M4V30001.MP4", out + "M4V30000.MP4", out + "M4V30002.MP4"});

    WithSettingsDialog(main, [](SettingsDialog& dialog) {
        Type(Field(dialog, "fileNumberEdit"), QStringLiteral("100"));
        Button(dialog, "okButton")->click();
    });

    QCOMPARE(Outputs(main), (std::vector<std::string>{out + "M4V100.MP4", out + "M4V101.MP4",
                                                      out + "M4V102.MP4"}));
    QCOMPARE(main.settings().NextFileNumber, 103);
    QCOMPARE(main.settings().FileNumberBase, 100);
    QCOMPARE(folder.Saved().NextFileNumber, 103);
    QCOMPARE(folder.Saved().VideoKbps, 450);
}

// The fourth picture size is offered after the three MPEG-4 ones; choosing it renames the
// rows as the PSP names AVC videos, with the same running numbers, and back again.
void SettingsDialogTest::TheAvcSizeNamesEveryRowMaqAndIsSaved() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& main = *windows.mainWindow;
    const std::string out = main.settings().OutputFolder;
    AddRows(main, {out + "M4V30000.MP4", out + "M4V30001.MP4"});
    // Each choice types 30000 again, so the rows keep the numbers 30000 and 30001 and only the
    // prefix changes, M4V for index 2 and MAQ for the AVC size at index 3.
    const auto choose = [&main](const QString& size) {
        WithSettingsDialog(main, [&size](SettingsDialog& dialog) {
            QComboBox* sizes = Box(dialog, "resolutionBox");
            QCOMPARE(sizes->count(), 4);
            sizes->setCurrentIndex(sizes->findText(size));
            QCOMPARE(sizes->currentText(), size);
            Type(Field(dialog, "fileNumberEdit"), QStringLiteral("30000"));
            Button(dialog, "okButton")->click();
        });
    };

    choose(QStringLiteral("480 X 272 (AVC)"));
    QCOMPARE(Outputs(main), (std::vector<std::string>{out + "MAQ30000.MP4", out + "MAQ30001.MP4"}));
    QCOMPARE(folder.Saved().ResolutionIndex, 3);
    choose(QStringLiteral("400 X 192"));
    QCOMPARE(Outputs(main), (std::vector<std::string>{out + "M4V30000.MP4", out + "M4V30001.MP4"}));
    QCOMPARE(folder.Saved().ResolutionIndex, 2);
}

// Item 4 is "High Quality", which fills in 800 and 96. Typing 801 no longer matches any preset, so
// the box turns to "Custom Quality" and keeps what was typed.
void SettingsDialogTest::PresetFillsItsValuesAndAnEditMakesItCustom() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    WithSettingsDialog(*windows.mainWindow, [](SettingsDialog& dialog) {
        Box(dialog, "profileBox")->setCurrentIndex(4);
        QCOMPARE(Field(dialog, "videoBitrateEdit")->text(), QStringLiteral("800"));
        QCOMPARE(Field(dialog, "audioBitrateEdit")->text(), QStringLiteral("96"));
        QCOMPARE(Box(dialog, "channelsBox")->currentText(), QStringLiteral("2 Channels, Stereo"));
        QCOMPARE(Box(dialog, "profileBox")->currentText(), QStringLiteral("High Quality"));
        Type(Field(dialog, "videoBitrateEdit"), QStringLiteral("801"));
        QCOMPARE(Box(dialog, "profileBox")->currentText(), QStringLiteral("Custom Quality"));
        QCOMPARE(Field(dialog, "videoBitrateEdit")->text(), QStringLiteral("801"));
        Button(dialog, "cancelButton")->click();
    });
    // The dialog edits its own controls only until "OK".
    QCOMPARE(windows.mainWindow->settings().VideoKbps, 450);
    QCOMPARE(windows.mainWindow->settings().ProfileIndex, 2);
}

// The stored settings differ from the factory ones in profile, resolution, channels, bitrates and
// volume. The stored file number is 40, and this lets the test tell the Default values apart from
// the stored ones.
void SettingsDialogTest::DefaultShowsFactoryValuesAndMovesTheFileNumberEvenOnCancel() {
    ProgramFolder folder;
    folder.WriteConfig("Profiles=5\nResolution=2\nFramerate=0\nChannels=0\nVideoQuality=1000\n"
                       "AudioQuality=128\nVolume=30\nPspNumber=40\n");
    AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& main = *windows.mainWindow;
    AddRows(main, {"a", "b"});
    // Different from the stored 40, so the 40 shown after "Default" cannot come from the in-memory
    // number.
    main.settings().NextFileNumber = 77;
    const EncodingSettings before = main.settings();

    WithSettingsDialog(main, [](SettingsDialog& dialog) {
        Type(Field(dialog, "fileNumberEdit"), QStringLiteral("999"));
        Button(dialog, "defaultButton")->click();
        QCOMPARE(Box(dialog, "profileBox")->currentText(), QStringLiteral("Normal Quality"));
        QCOMPARE(Field(dialog, "videoBitrateEdit")->text(), QStringLiteral("450"));
        QCOMPARE(Field(dialog, "audioBitrateEdit")->text(), QStringLiteral("48"));
        QCOMPARE(Box(dialog, "channelsBox")->currentText(), QStringLiteral("2 Channels, Stereo"));
        QCOMPARE(Box(dialog, "resolutionBox")->currentText(), QStringLiteral("320 X 240"));
        QCOMPARE(Box(dialog, "frameRateBox")->currentText(), QStringLiteral("29.97"));
        QCOMPARE(VolumeText(dialog), QStringLiteral("Volume: 100%"));
        QCOMPARE(Field(dialog, "fileNumberEdit")->text(), QStringLiteral("40"));
        Button(dialog, "cancelButton")->click();
    });

    EncodingSettings expected = before;
    // Two rows were added, so the rows are numbered 40 and 41 and the next number is 42. This one
    // value changes even though the dialog was cancelled; every other setting stays as it was.
    expected.NextFileNumber = 40 + 2;
    QCOMPARE(main.settings(), expected);
}

// The main window has a profile box of its own, and its last item is rewritten with the custom
// profile's summary once the dialog's "OK" confirms it.
void SettingsDialogTest::CustomProfileShowsItsSummaryInTheMainWindow() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& main = *windows.mainWindow;
    QComboBox* profileBox = Child<QComboBox>(main, "profileBox");
    QSignalSpy profileChanges(profileBox, &QComboBox::currentIndexChanged);
    WithSettingsDialog(main, [](SettingsDialog& dialog) {
        Box(dialog, "profileBox")->setCurrentIndex(kCustomItem);
        Type(Field(dialog, "videoBitrateEdit"), QStringLiteral("300"));
        Type(Field(dialog, "audioBitrateEdit"), QStringLiteral("32"));
        Box(dialog, "channelsBox")->setCurrentIndex(0);
        Button(dialog, "okButton")->click();
    });
    // The summary reads out the confirmed values: 300 kbps video, 32 kbps audio, and channel index
    // 0, which is "Mono".
    QCOMPARE(profileBox->currentIndex(), kCustomItem);
    QCOMPARE(profileBox->itemText(kCustomItem),
             QStringLiteral("Custom Quality: Video: 300 kbps, Audio: 32kbps, Mono"));
    const EncodingSettings saved = folder.Saved();
    QCOMPARE(saved.ProfileIndex, 6);
    QCOMPARE(saved.VideoKbps, 300);
    QCOMPARE(saved.AudioKbps, 32);
    QCOMPARE(saved.ChannelsIndex, 0);
    // Choosing the summary item afterwards keeps the confirmed values and opens nothing.
    profileBox->setCurrentIndex(3);
    profileBox->setCurrentIndex(kCustomItem);
    QCOMPARE(main.settings().VideoKbps, 600);
}

// With no Config.ini, both bitrates load as 0. That matches no preset, so the profile box shows
// "Custom Quality", and the volume label has no number after it.
void SettingsDialogTest::WithoutConfigIniTheFirstShowingTurnsCustom() {
    ProgramFolder folder;
    AppWindows windows = CreateAppWindows(folder.Paths());
    WithSettingsDialog(*windows.mainWindow, [](SettingsDialog& dialog) {
        QCOMPARE(Box(dialog, "profileBox")->currentText(), QStringLiteral("Custom Quality"));
        QCOMPARE(Field(dialog, "videoBitrateEdit")->text(), QStringLiteral("0"));
        QCOMPARE(Field(dialog, "audioBitrateEdit")->text(), QStringLiteral("0"));
        QCOMPARE(VolumeText(dialog), QStringLiteral("Volume:"));
        Button(dialog, "cancelButton")->click();
    });
}

// The End key moves the slider to its maximum, which is shown and stored as 200, not 100. The
// value reaches both the live settings and the saved file.
void SettingsDialogTest::SliderAtItsEndStoresTwoHundred() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    WithSettingsDialog(*windows.mainWindow, [](SettingsDialog& dialog) {
        auto* slider = Child<QSlider>(dialog, "volumeSlider");
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(VolumeText(dialog), QStringLiteral("Volume: 200%"));
        Button(dialog, "okButton")->click();
    });
    QCOMPARE(windows.mainWindow->settings().Volume, 200);
    QCOMPARE(folder.Saved().Volume, 200);
}

// Several controls are changed, but the audio field is left empty. "OK" must then refuse the whole
// dialog, not only that field.
void SettingsDialogTest::FieldThatIsNoNumberKeepsTheDialogOpenAndChangesNothing() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    MainWindow& main = *windows.mainWindow;
    AddRows(main, {"/out/M4V5.MP4"});
    const EncodingSettings before = main.settings();
    // The raw file contents are kept so the check at the end proves nothing was written, not
    // merely that the same values were read back.
    const std::string configBefore = *ReadWholeFile(folder.dir.File("Config.ini"));

    WithSettingsDialog(main, [](SettingsDialog& dialog) {
        Box(dialog, "resolutionBox")->setCurrentIndex(2);
        Type(Field(dialog, "videoBitrateEdit"), QStringLiteral("700"));
        Field(dialog, "audioBitrateEdit")->clear();
        Type(Field(dialog, "fileNumberEdit"), QStringLiteral("1"));
        MessageBoxText message;
        Button(dialog, "okButton")->click();
        // Waits until the message box has shown its text; its text quotes the empty field as ''.
        QTRY_VERIFY(!message.text.isEmpty());
        QCOMPARE(message.text, QStringLiteral("'' is not a valid integer value"));
        QVERIFY(dialog.isVisible());
        // The focus is put on the field that holds no number, so the user can correct it at once.
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(Field(dialog, "audioBitrateEdit")));
        Button(dialog, "cancelButton")->click();
    });

    QCOMPARE(main.settings(), before);
    QCOMPARE(main.rows()[0].Output, std::string("/out/M4V5.MP4"));
    QCOMPARE(*ReadWholeFile(folder.dir.File("Config.ini")), configBefore);
}

// The ranges are video 1 to 20000 kbps, audio 1 to 320 kbps and file number 0 to 99999. For video,
// typing 19999 and stepping up gives 20000, and a second step stays at 20000. Typing 2 and
// stepping down gives 1, the Down key then stays at 1, and Up gives 2.
void SettingsDialogTest::NumberFieldsStepWithinTheirRanges() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    WithSettingsDialog(*windows.mainWindow, [](SettingsDialog& dialog) {
        struct Range {
            const char* field;
            int lowest;
            int highest;
        };
        for (const Range& range :
             {Range{"videoBitrateEdit", 1, 20000}, Range{"audioBitrateEdit", 1, 320},
              Range{"fileNumberEdit", 0, 99999}}) {
            IntegerSpinEdit* field = Field(dialog, range.field);
            const QString lowest = QString::number(range.lowest);
            const QString highest = QString::number(range.highest);
            Type(field, QString::number(range.highest - 1));
            ClickStep(field, QStyle::SC_SpinBoxUp);
            QCOMPARE(field->text(), highest);
            ClickStep(field, QStyle::SC_SpinBoxUp);
            QCOMPARE(field->text(), highest);
            Type(field, QString::number(range.lowest + 1));
            ClickStep(field, QStyle::SC_SpinBoxDown);
            QCOMPARE(field->text(), lowest);
            QTest::keyClick(field, Qt::Key_Down);
            QCOMPARE(field->text(), lowest);
            QTest::keyClick(field, Qt::Key_Up);
            QCOMPARE(field->text(), QString::number(range.lowest + 1));
            // A text that is no number stays when the field is left, for "OK" to name it, and
            // steps to the lowest value.
            Type(field, QStringLiteral("abc"));
            Leave(field);
            QCOMPARE(field->text(), QStringLiteral("abc"));
            // Stepping from a text that is no number starts at the lowest value, so "abc" turns
            // into 1 for the video field.
            ClickStep(field, QStyle::SC_SpinBoxUp);
            QCOMPARE(field->text(), lowest);
            // A number typed beyond the range takes the nearer end once the field is left.
            Type(field, QString::number(range.highest + 7));
            // Until the field is left, an out-of-range number such as 20007 stays as it was typed.
            QCOMPARE(field->text(), QString::number(range.highest + 7));
            Leave(field);
            QCOMPARE(field->text(), highest);
        }
        // "OK" takes the nearer end as well, also of a field that was never left.
        Type(Field(dialog, "videoBitrateEdit"), QStringLiteral("25000"));
        Button(dialog, "okButton")->click();
    });
    QCOMPARE(windows.mainWindow->settings().VideoKbps, 20000);
    QCOMPARE(folder.Saved().VideoKbps, 20000);
}

POCKETREEL_UI_TEST_MAIN(SettingsDialogTest)
#include "SettingsDialogTest.moc"
