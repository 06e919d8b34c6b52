#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/ConversionList.h"
#include "app/Unit1.h"
#include "settings/IntegerEdit.h"
#include "settings/SettingUnit.h"

#include "FileText.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTreeWidget>

using namespace pocketreel;
using pocketreel::test::MessageBoxText;
using pocketreel::test::NextModal;
using pocketreel::test::ProgramFolder;

namespace {

const char* kNormalQualityConfig =
    "Profiles=2\nResolution=1\nFramerate=0\nChannels=1\n"
    "VideoQuality=450\nAudioQuality=48\nVolume=80\nPspNumber=30000\n";

// Opens the dialog with "Setting..." and runs act on it while it is shown modally; act ends
// by pressing one of its buttons.
void WithSettingsDialog(TForm1& form, const std::function<void(TSettingForm&)>& act) {
    NextModal handler([&act](QWidget* window) {
        auto* dialog = qobject_cast<TSettingForm*>(window);
        QVERIFY(dialog != nullptr);
        act(*dialog);
        // A failed check returns early; the dialog must not keep the test waiting.
        if (dialog->isVisible())
            dialog->reject();
    });
    form.spSkinButton1Click();
    QVERIFY(handler.Seen() != nullptr);
}

void Type(IntegerEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void AddRows(QTreeWidget* list, const std::vector<std::string>& outputs) {
    for (const std::string& output : outputs)
        ConversionList::AppendRow(list, {"/v/clip.avi", "00:00:00", "00:00:05", output, ""});
}

std::vector<std::string> Outputs(QTreeWidget* list) {
    std::vector<std::string> outputs;
    for (int row = 0; row < ConversionList::RowCount(list); ++row)
        outputs.push_back(ConversionList::ReadRow(list, row).Output);
    return outputs;
}

} // namespace

class SettingFormTest : public QObject {
    Q_OBJECT

private slots:
    void ControlsShowTheStoredSettings();
    void FileNumberRenumbersEveryRowInListOrder();
    void PresetFillsItsValuesAndAnEditMakesItCustom();
    void DefaultShowsFactoryValuesAndMovesTheFileNumberEvenOnCancel();
    void CustomProfileShowsItsSummaryInTheMainWindow();
    void WithoutConfigIniTheFirstShowingTurnsCustom();
    void SliderAtItsEndStoresTwoHundred();
    void FieldThatIsNoNumberKeepsTheDialogOpenAndChangesNothing();
};

void SettingFormTest::ControlsShowTheStoredSettings() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    TSettingForm& dialog = *windows.SettingForm;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dialog.size(), QSize(333, 419));
    QVERIFY(dialog.Button1->isDefault());
    QCOMPARE(dialog.findChild<QFrame*>(QStringLiteral("Bevel1"))->geometry(),
             QRect(8, 360, 313, 2));
    QCOMPARE(dialog.Edit3->geometry(), QRect(136, 312, 121, 20));

    WithSettingsDialog(*windows.Form1, [](TSettingForm& shown) {
        QCOMPARE(shown.ComboBox1->currentText(), QStringLiteral("Normal Quality"));
        QCOMPARE(shown.ComboBox2->currentText(), QStringLiteral("368 X 208"));
        QCOMPARE(shown.ComboBox3->currentText(), QStringLiteral("14.985"));
        QCOMPARE(shown.ComboBox4->currentText(), QStringLiteral("2 Channels, Stereo"));
        QCOMPARE(shown.Edit1->text(), QStringLiteral("450"));
        QCOMPARE(shown.Edit2->text(), QStringLiteral("48"));
        QCOMPARE(shown.TrackBar1->value(), 80);
        QCOMPARE(shown.Label7->text(), QStringLiteral("Volume: 80%"));
        QCOMPARE(shown.Edit3->text(), QStringLiteral("30000"));
        shown.Button2->click();
    });
}

void SettingFormTest::FileNumberRenumbersEveryRowInListOrder() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    const std::string out = form.Settings().OutputFolder;
    // Names out of list order, as "Up" leaves them.
    AddRows(form.ListView1, {out + "M4V30001.MP4", out + "M4V30000.MP4", out + "M4V30002.MP4"});

    WithSettingsDialog(form, [](TSettingForm& dialog) {
        Type(dialog.Edit3, QStringLiteral("100"));
        dialog.Button1->click();
    });

    QCOMPARE(
        Outputs(form.ListView1),
        (std::vector<std::string>{out + "M4V100.MP4", out + "M4V101.MP4", out + "M4V102.MP4"}));
    QCOMPARE(form.Settings().NextFileNumber, 103);
    QCOMPARE(form.Settings().FileNumberBase, 100);
    QCOMPARE(folder.Saved().NextFileNumber, 103);
    QCOMPARE(folder.Saved().VideoKbps, 450);
}

void SettingFormTest::PresetFillsItsValuesAndAnEditMakesItCustom() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    WithSettingsDialog(*windows.Form1, [](TSettingForm& dialog) {
        dialog.ComboBox1->setCurrentIndex(4);
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("800"));
        QCOMPARE(dialog.Edit2->text(), QStringLiteral("96"));
        QCOMPARE(dialog.ComboBox4->currentText(), QStringLiteral("2 Channels, Stereo"));
        QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("High Quality"));
        Type(dialog.Edit1, QStringLiteral("801"));
        QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("Custom Quality"));
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("801"));
        dialog.Button2->click();
    });
    // The dialog edits its own controls only until "OK".
    QCOMPARE(windows.Form1->Settings().VideoKbps, 450);
    QCOMPARE(windows.Form1->Settings().ProfileIndex, 2);
}

void SettingFormTest::DefaultShowsFactoryValuesAndMovesTheFileNumberEvenOnCancel() {
    ProgramFolder folder;
    folder.WriteConfig("Profiles=5\nResolution=2\nFramerate=0\nChannels=0\nVideoQuality=1000\n"
                       "AudioQuality=128\nVolume=30\nPspNumber=40\n");
    AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    AddRows(form.ListView1, {"a", "b"});
    form.Settings().NextFileNumber = 77;
    const EncodingSettings before = form.Settings();

    WithSettingsDialog(form, [](TSettingForm& dialog) {
        Type(dialog.Edit3, QStringLiteral("999"));
        dialog.Button3->click();
        QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("Normal Quality"));
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("450"));
        QCOMPARE(dialog.Edit2->text(), QStringLiteral("48"));
        QCOMPARE(dialog.ComboBox4->currentText(), QStringLiteral("2 Channels, Stereo"));
        QCOMPARE(dialog.ComboBox2->currentText(), QStringLiteral("320 X 240"));
        QCOMPARE(dialog.ComboBox3->currentText(), QStringLiteral("29.97"));
        QCOMPARE(dialog.Label7->text(), QStringLiteral("Volume: 100%"));
        QCOMPARE(dialog.Edit3->text(), QStringLiteral("40"));
        dialog.Button2->click();
    });

    EncodingSettings expected = before;
    expected.NextFileNumber = 40 + 2;
    QCOMPARE(form.Settings(), expected);
}

void SettingFormTest::CustomProfileShowsItsSummaryInTheMainWindow() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    QSignalSpy profileChanges(form.ComboBox1, &QComboBox::currentIndexChanged);
    WithSettingsDialog(form, [](TSettingForm& dialog) {
        dialog.ComboBox1->setCurrentIndex(kCustomProfile);
        Type(dialog.Edit1, QStringLiteral("300"));
        Type(dialog.Edit2, QStringLiteral("32"));
        dialog.ComboBox4->setCurrentIndex(0);
        dialog.Button1->click();
    });
    QCOMPARE(form.ComboBox1->currentIndex(), kCustomProfile);
    QCOMPARE(form.ComboBox1->itemText(kCustomProfile),
             QStringLiteral("Custom Quality: Video: 300 kbps, Audio: 32kbps, Mono"));
    const EncodingSettings saved = folder.Saved();
    QCOMPARE(saved.ProfileIndex, kCustomProfile);
    QCOMPARE(saved.VideoKbps, 300);
    QCOMPARE(saved.AudioKbps, 32);
    QCOMPARE(saved.ChannelsIndex, 0);
    // Choosing the summary item afterwards keeps the confirmed values and opens nothing.
    form.ComboBox1->setCurrentIndex(3);
    form.ComboBox1->setCurrentIndex(kCustomProfile);
    QCOMPARE(form.Settings().VideoKbps, 600);
}

void SettingFormTest::WithoutConfigIniTheFirstShowingTurnsCustom() {
    ProgramFolder folder;
    AppWindows windows = CreateAppWindows(folder.Paths());
    WithSettingsDialog(*windows.Form1, [](TSettingForm& dialog) {
        QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("Custom Quality"));
        QCOMPARE(dialog.Edit1->text(), QStringLiteral("0"));
        QCOMPARE(dialog.Edit2->text(), QStringLiteral("0"));
        QCOMPARE(dialog.Label7->text(), QStringLiteral("Volume:"));
        dialog.Button2->click();
    });
}

void SettingFormTest::SliderAtItsEndStoresTwoHundred() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    WithSettingsDialog(*windows.Form1, [](TSettingForm& dialog) {
        dialog.TrackBar1->setFocus();
        QTest::keyClick(dialog.TrackBar1, Qt::Key_End);
        QCOMPARE(dialog.Label7->text(), QStringLiteral("Volume: 200%"));
        dialog.Button1->click();
    });
    QCOMPARE(windows.Form1->Settings().Volume, 200);
    QCOMPARE(folder.Saved().Volume, 200);
}

void SettingFormTest::FieldThatIsNoNumberKeepsTheDialogOpenAndChangesNothing() {
    ProgramFolder folder;
    folder.WriteConfig(kNormalQualityConfig);
    AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    AddRows(form.ListView1, {"/out/M4V5.MP4"});
    const EncodingSettings before = form.Settings();
    const std::string configBefore = *ReadWholeFile(folder.dir.File("Config.ini"));

    WithSettingsDialog(form, [](TSettingForm& dialog) {
        dialog.ComboBox2->setCurrentIndex(2);
        Type(dialog.Edit1, QStringLiteral("700"));
        dialog.Edit2->clear();
        Type(dialog.Edit3, QStringLiteral("1"));
        MessageBoxText message;
        dialog.Button1->click();
        QTRY_VERIFY(!message.text.isEmpty());
        QCOMPARE(message.text, QStringLiteral("'' is not a valid integer value"));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget(), static_cast<QWidget*>(dialog.Edit2));
        dialog.Button2->click();
    });

    QCOMPARE(form.Settings(), before);
    QCOMPARE(ConversionList::ReadRow(form.ListView1, 0).Output, std::string("/out/M4V5.MP4"));
    QCOMPARE(*ReadWholeFile(folder.dir.File("Config.ini")), configBefore);
}

POCKETREEL_UI_TEST_MAIN(SettingFormTest)
#include "SettingFormTest.moc"
