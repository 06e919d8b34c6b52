#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/CenterHook.h"
#include "app/ErrorUnit.h"
#include "app/PocketReelApplication.h"
#include "app/Unit1.h"
#include "settings/SettingUnit.h"

#include "EncodingSettings.h"
#include "Folders.h"
#include "IniFile.h"
#include "SettingsFile.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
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
#include <QTreeWidget>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

using pocketreel::test::MessageBoxText;
using pocketreel::test::NextModal;
using pocketreel::test::ProgramFolder;
using pocketreel::test::TempDir;
using pocketreel::test::WriteFile;

namespace {

void Pick(TForm1& form, int item) {
    form.ComboBox1->setCurrentIndex(item);
}

QString Text(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(control))
        return box->title();
    return {};
}

QString FromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Stands in for the desktop's browser: keeps the addresses it is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    explicit UrlRecorder(QList<QUrl>& urls) : m_urls(urls) {}
    Q_INVOKABLE void Open(const QUrl& url) { m_urls.append(url); }

private:
    QList<QUrl>& m_urls;
};

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void EveryControlSitsAtItsPlaceWithItsText();
    void ListViewIsASingleSelectionReportWithItsOwnScrollBar();
    void StartsWithoutConfigIni();
    void ValueThatIsNoIntegerIsShownAndReadsAsZero();
    void PickingAPresetCopiesItsThreeValuesAndSavesAtOnce();
    void CustomProfileShowsItsSummaryAndKeepsBitratesWhenChosenAgain();
    void CustomQualityOpensTheSettingsWhileItReadsSo();
    void BrowseTakesTheChosenFolderAndCloseSavesIt();
    void ExceptionFromAHandlerIsShownAndTheLoopGoesOn();
    void CenterHookCentresTheNextActivatedWindowOnce();
    void ErrorFormOffersTheDecodersPage();
};

void MainWindowTest::EveryControlSitsAtItsPlaceWithItsText() {
    ProgramFolder folder;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    QCOMPARE(form.windowTitle(), QStringLiteral("PocketReel"));
    QCOMPARE(form.minimumSize(), QSize(786, 566));
    QCOMPARE(form.maximumSize(), QSize(786, 566));
    QVERIFY(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    struct Placed {
        const char* name;
        const char* parent;
        QRect geometry; // an empty size: the control takes the size of its text
        const char* text;
    };
    const Placed placed[] = {
        {"spSkinPanel1", "Form1", {12, 13, 693, 217}, ""},
        {"spSkinButton3", "Form1", {720, 16, 49, 41}, "Add"},
        {"spSkinButton4", "Form1", {720, 72, 49, 41}, "Remove"},
        {"spSkinButton5", "Form1", {720, 128, 49, 41}, "Up"},
        {"spSkinButton6", "Form1", {720, 184, 49, 41}, "Down"},
        {"spSkinGroupBox1", "Form1", {12, 240, 385, 265}, "Preview"},
        {"VideoWindow1", "spSkinGroupBox1", {1, 23, 383, 241}, ""},
        {"Image1", "VideoWindow1", {0, 0, 381, 245}, ""},
        {"spSkinButton7", "Form1", {18, 516, 33, 31}, ""},
        {"spSkinButton8", "Form1", {58, 516, 33, 31}, ""},
        {"MovieCtrl1", "Form1", {106, 528, 281, 20}, ""},
        {"spSkinStdLabel1", "Form1", {274, 512, 105, 13}, "00:00:00 / 00:00:00"},
        {"spSkinGroupBox2", "Form1", {410, 240, 359, 161}, "Output Folder"},
        {"spSkinStdLabel2", "spSkinGroupBox2", {8, 45, 0, 0}, "Output:"},
        {"spSkinEdit1", "spSkinGroupBox2", {56, 43, 209, 18}, ""},
        {"spSkinButton2", "spSkinGroupBox2", {278, 43, 73, 23}, "Browse..."},
        {"spSkinStdLabel3", "spSkinGroupBox2", {8, 105, 0, 0}, "Profiles:"},
        {"ComboBox1", "spSkinGroupBox2", {56, 104, 209, 20}, ""},
        {"spSkinButton1", "spSkinGroupBox2", {278, 104, 73, 23}, "Setting..."},
        {"spSkinButton9", "Form1", {541, 432, 97, 97}, "Connect PSP"},
        {"SpeedButton4", "Form1", {669, 432, 97, 97}, "Convert"},
    };
    for (const Placed& control : placed) {
        auto* widget = form.findChild<QWidget*>(QLatin1String(control.name));
        QVERIFY2(widget != nullptr, control.name);
        QCOMPARE(widget->parentWidget()->objectName(), QLatin1String(control.parent));
        if (control.geometry.isEmpty())
            QCOMPARE(widget->pos(), control.geometry.topLeft());
        else
            QCOMPARE(widget->geometry(), control.geometry);
        QCOMPARE(Text(widget), QLatin1String(control.text));
    }

    for (QToolButton* large : {form.spSkinButton9, form.SpeedButton4}) {
        QCOMPARE(large->iconSize(), QSize(64, 64));
        QCOMPARE(large->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(!large->icon().isNull());
    }
    for (QToolButton* glyph : {form.spSkinButton7, form.spSkinButton8})
        QVERIFY(!glyph->icon().isNull());
    QCOMPARE(form.Image1->pixmap().size(), QSize(381, 245));
    QVERIFY(form.spSkinStdLabel1->alignment().testFlag(Qt::AlignRight));
    form.spSkinStdLabel1->ensurePolished();
    QVERIFY(form.spSkinStdLabel1->fontMetrics().horizontalAdvance(form.spSkinStdLabel1->text()) <=
            form.spSkinStdLabel1->width());
    QVERIFY(form.spSkinEdit1->isReadOnly());

    QVERIFY(!form.ComboBox1->isEditable());
    QCOMPARE(form.ComboBox1->maxVisibleItems(), 8);
    QCOMPARE(form.ComboBox1->count(), 7);
    for (int item = 0; item < 7; ++item)
        QCOMPARE(form.ComboBox1->itemText(item),
                 FromStd(pocketreel::kQualityPresets[item].MainItem));

    QCOMPARE(form.Timer1->objectName(), QStringLiteral("Timer1"));
    QCOMPARE(form.Timer1->interval(), 1000);
    QVERIFY(!form.Timer1->isActive());
    const QList<QAction*> menu = form.PopupMenu1->actions();
    QCOMPARE(menu.size(), 2);
    QCOMPARE(menu[0]->objectName(), QStringLiteral("Delete1"));
    QCOMPARE(menu[0]->text(), QStringLiteral("Remove"));
    QCOMPARE(menu[1]->objectName(), QStringLiteral("Add1"));
    QCOMPARE(menu[1]->text(), QStringLiteral("Add"));
}

void MainWindowTest::ListViewIsASingleSelectionReportWithItsOwnScrollBar() {
    ProgramFolder folder;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    QTreeWidget& list = *form.ListView1;
    QCOMPARE(list.parentWidget(), form.spSkinPanel1);
    const QStringList columns{QStringLiteral("Source"), QStringLiteral("Begin Time"),
                              QStringLiteral("End Time"), QStringLiteral("Output")};
    const int widths[] = {300, 80, 80, 250};
    for (int column = 0; column < columns.size(); ++column) {
        QCOMPARE(list.headerItem()->text(column), columns[column]);
        QCOMPARE(list.columnWidth(column), widths[column]);
    }
    QCOMPARE(list.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(list.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!list.rootIsDecorated());
    QCOMPARE(list.palette().color(QPalette::Inactive, QPalette::Highlight),
             list.palette().color(QPalette::Active, QPalette::Highlight));

    QCOMPARE(list.verticalScrollBar(), form.spSkinScrollBar1);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(!form.spSkinScrollBar1->isVisible());
    for (int row = 0; row < 40; ++row)
        new QTreeWidgetItem(&list, {QStringLiteral("clip%1.avi").arg(row)});
    QTRY_VERIFY(form.spSkinScrollBar1->isVisible());
    QCOMPARE(form.spSkinScrollBar1->width(), 19);
    const QRect bar(form.spSkinScrollBar1->mapTo(form.spSkinPanel1, QPoint(0, 0)),
                    form.spSkinScrollBar1->size());
    QVERIFY2(form.spSkinPanel1->width() - 1 - bar.right() <= 2, "at the panel's right edge");
    form.hide();
}

void MainWindowTest::StartsWithoutConfigIni() {
    ProgramFolder folder;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    pocketreel::EncodingSettings zero;
    zero.OutputFolder = folder.dir.File("Corvane-soft/");
    QCOMPARE(form.Settings(), zero);
    QVERIFY(pocketreel::FolderExists(zero.OutputFolder));
    QCOMPARE(form.spSkinEdit1->text(), QString::fromStdString(zero.OutputFolder));
    form.show();
    QCOMPARE(form.ComboBox1->currentIndex(), 0);
    QCOMPARE(form.Settings().ProfileIndex, 0); // showing the profile applies no preset
    QCOMPARE(form.Settings().VideoKbps, 0);
    QCOMPARE(form.SettingForm->windowTitle(), QStringLiteral("Settings"));
    QVERIFY(!form.SettingForm->isVisible());
    QVERIFY(!form.ErrorForm->isVisible());
    form.hide();
}

void MainWindowTest::ValueThatIsNoIntegerIsShownAndReadsAsZero() {
    ProgramFolder folder;
    folder.WriteConfig(
        "Profiles=3\nVideoQuality=45O\nAudioQuality=64\nOutput=" + folder.dir.Path() + "\n");
    MessageBoxText message;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    QCOMPARE(message.text, QStringLiteral("'45O' is not a valid integer value"));
    QCOMPARE(message.caption, QStringLiteral("PocketReel"));
    const pocketreel::EncodingSettings& settings = windows.Form1->Settings();
    QCOMPARE(settings.VideoKbps, 0);
    QCOMPARE(settings.ProfileIndex, 3);
    QCOMPARE(settings.AudioKbps, 64);
    QCOMPARE(settings.OutputFolder, folder.dir.Path() + "/");
}

void MainWindowTest::PickingAPresetCopiesItsThreeValuesAndSavesAtOnce() {
    ProgramFolder folder;
    folder.WriteConfig("Profiles=0\nResolution=2\nFramerate=1\nChannels=0\nVideoQuality=150\n"
                       "AudioQuality=16\nVolume=120\nPspNumber=7\n");
    const AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    form.show();
    Pick(form, 2);
    QCOMPARE(form.ComboBox1->currentText(),
             QStringLiteral("Normal Quality: Video: 450 kbps, Audio: 48 kbps, Stereo"));
    pocketreel::EncodingSettings expected = form.Settings();
    expected.OutputFolder.clear();
    QCOMPARE(expected.ProfileIndex, 2);
    QCOMPARE(expected.VideoKbps, 450);
    QCOMPARE(expected.AudioKbps, 48);
    QCOMPARE(expected.ChannelsIndex, 1);
    QCOMPARE(expected.ResolutionIndex, 2);
    QCOMPARE(expected.FrameRateIndex, 1);
    QCOMPARE(expected.Volume, 120);
    QCOMPARE(folder.Saved(), expected); // written without closing the window
    form.hide();
}

void MainWindowTest::CustomProfileShowsItsSummaryAndKeepsBitratesWhenChosenAgain() {
    ProgramFolder folder;
    folder.WriteConfig("Profiles=6\nVideoQuality=300\nAudioQuality=32\nChannels=0\n");
    const AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    form.show();
    QCOMPARE(form.ComboBox1->currentIndex(), 6);
    QCOMPARE(form.ComboBox1->itemText(6),
             QStringLiteral("Custom Quality: Video: 300 kbps, Audio: 32kbps, Mono"));

    Pick(form, 4);
    QCOMPARE(folder.Saved().ProfileIndex, 4);
    QCOMPARE(folder.Saved().VideoKbps, 800);
    bool dialogShown = false;
    QObject::connect(form.SettingForm, &QDialog::finished, form.SettingForm,
                     [&dialogShown] { dialogShown = true; });
    Pick(form, 6);
    QVERIFY(!dialogShown);
    const pocketreel::EncodingSettings saved = folder.Saved();
    QCOMPARE(saved.ProfileIndex, 6);
    QCOMPARE(saved.VideoKbps, 800);
    QCOMPARE(saved.AudioKbps, 96);
    QCOMPARE(saved.ChannelsIndex, 1);
    form.hide();
}

void MainWindowTest::CustomQualityOpensTheSettingsWhileItReadsSo() {
    ProgramFolder folder;
    folder.WriteConfig("Profiles=1\nVideoQuality=300\nAudioQuality=32\n");
    const AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    form.show();
    NextModal dialog([](QWidget* window) { qobject_cast<QDialog*>(window)->reject(); });
    Pick(form, 6);
    QCOMPARE(dialog.Seen(), form.SettingForm);
    QCOMPARE(form.Settings().ProfileIndex, 6);
    QCOMPARE(form.Settings().VideoKbps, 300);
    QCOMPARE(folder.Saved().ProfileIndex, 6);
    form.hide();
}

void MainWindowTest::BrowseTakesTheChosenFolderAndCloseSavesIt() {
    ProgramFolder folder;
    TempDir chosen;
    const AppWindows windows = CreateAppWindows(folder.Paths());
    TForm1& form = *windows.Form1;
    const std::string before = form.Settings().OutputFolder;
    form.show();

    QString title;
    QString start;
    NextModal cancel([&](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        QVERIFY(dialog != nullptr);
        title = dialog->windowTitle();
        start = dialog->directory().absolutePath() + QLatin1Char('/');
        dialog->reject();
    });
    form.spSkinButton2Click();
    QCOMPARE(title, QStringLiteral("Please choose directory"));
    QCOMPARE(start, QString::fromStdString(before));
    QCOMPARE(form.Settings().OutputFolder, before);

    NextModal choose([&](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        QVERIFY(dialog != nullptr);
        dialog->setDirectory(QString::fromStdString(chosen.Path()));
        static_cast<QDialog*>(dialog)->accept();
    });
    form.spSkinButton2Click();
    QCOMPARE(form.Settings().OutputFolder, chosen.Path() + "/");
    QCOMPARE(form.spSkinEdit1->text(), QString::fromStdString(chosen.Path() + "/"));
    QCOMPARE(folder.SavedOutput(), std::string()); // only closing writes Output

    form.close();
    QCOMPARE(folder.SavedOutput(), chosen.Path() + "/");
}

void MainWindowTest::ExceptionFromAHandlerIsShownAndTheLoopGoesOn() {
    QObject receiver;
    struct Case {
        std::function<void()> fail;
        QString shown;
    };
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
        QVERIFY(message.modal.Seen() != nullptr);
    }
}

void MainWindowTest::CenterHookCentresTheNextActivatedWindowOnce() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget first;
    first.resize(301, 201);
    first.move(0, 0);
    QWidget second;
    second.resize(100, 100);
    second.move(0, 0);

    CenterHook::Install();
    QVERIFY(CenterHook::Installed());
    first.show();
    QVERIFY(QTest::qWaitForWindowActive(&first));
    QTRY_VERIFY(!CenterHook::Installed());
    const QSize frame = first.frameGeometry().size();
    QCOMPARE(first.pos(), QPoint(screen.left() + (screen.width() - frame.width()) / 2,
                                 screen.top() + (screen.height() - frame.height()) / 2));

    second.show();
    QVERIFY(QTest::qWaitForWindowActive(&second));
    QCOMPARE(second.pos(), QPoint(0, 0));
}

void MainWindowTest::ErrorFormOffersTheDecodersPage() {
    TErrorForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Error"));
    QCOMPARE(form.minimumSize(), QSize(351, 155));
    QCOMPARE(form.maximumSize(), QSize(351, 155));
    QVERIFY(!form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(form.spSkinStdLabel1->text(), QStringLiteral("Can not open this video file."));
    QCOMPARE(form.spSkinStdLabel2->text(),
             QStringLiteral("Please download and install  the Pelmorin Codec Pack:"));
    QCOMPARE(form.spSkinLinkLabel1->text(), TErrorForm::CodecPackAddress());
    QVERIFY(form.spSkinLinkLabel1->font().underline());
    QCOMPARE(form.spSkinLinkLabel1->cursor().shape(), Qt::PointingHandCursor);

    QList<QUrl> opened;
    UrlRecorder recorder(opened);
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");

    NextModal download([&form](QWidget*) { form.spSkinButton1->click(); });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(opened, QList<QUrl>{QUrl(TErrorForm::CodecPackAddress())});

    NextModal close([&form](QWidget*) { form.spSkinButton2->click(); });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(opened.size(), 1);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

POCKETREEL_UI_TEST_MAIN(MainWindowTest)

#include "MainWindowTest.moc"
