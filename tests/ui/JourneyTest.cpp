// A new user's whole road through the real program: a program folder without Config.ini, two
// clips added through the file dialog, one trimmed on the trim bar, a profile and a file number
// chosen, the list converted by the real encoders, and both videos moved onto a PSP.

#include "ConversionDriver.h"
#include "FakeDrives.h"
#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "convert/ProgressDialog.h"
#include "preview/TrimBar.h"
#include "psp/PspWindow.h"
#include "settings/IntegerSpinEdit.h"
#include "settings/SettingsDialog.h"

#include "FileText.h"
#include "IniFile.h"
#include "RowCommand.h"
#include "TimeText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

using pocketreel::ConversionJob;
using pocketreel::EncodingSettings;
using pocketreel::test::Child;
using pocketreel::test::ChooseFiles;
using pocketreel::test::ClickRow;
using pocketreel::test::FakeDrives;
using pocketreel::test::MessageBoxCloser;
using pocketreel::test::ModalWindows;
using pocketreel::test::Poller;
using pocketreel::test::TempDir;

namespace fs = std::filesystem;

using pocketreel::test::NamesIn;
using pocketreel::test::Q;

namespace {

const QString kFirstClip = QStringLiteral("first clip.mov");
const QString kSecondClip = QStringLiteral("second.rm");
constexpr int kFileNumber = 500;

QStringList Names(const QTreeWidget& view) {
    QStringList names;
    for (int row = 0; row < view.topLevelItemCount(); ++row)
        names << view.topLevelItem(row)->text(0);
    return names;
}

void Tick(const QTreeWidget& view, const QString& name) {
    for (QTreeWidgetItem* row : view.findItems(name, Qt::MatchExactly, 0))
        row->setCheckState(0, Qt::Checked);
}

std::string Field(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto found = probe.find(key);
    return found == probe.end() ? "<missing " + key + ">" : found->second;
}

// The length of a row's span in seconds.
double SpanSeconds(const pocketreel::ListRow& row) {
    return static_cast<double>(row.EndSeconds.value_or(0) - row.BeginSeconds);
}

double Number(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto found = probe.find(key);
    return found == probe.end() ? -1 : std::atof(found->second.c_str());
}

// The program as a user has it: a folder of its own holding the encoder front-ends, and
// nothing else, so that Config.ini is absent when the program starts.
struct ProgramCopy {
    TempDir root;
    std::string folder = root.File("program");
    AppPaths paths{folder, folder + "/Config.ini", root.File("Corvane-soft/"), root.File("aaa.txt"),
                   folder};

    ProgramCopy() {
        fs::create_directories(folder);
        for (const char* tool : {"msavcoder.exe", "msavcoder2.exe"})
            fs::create_symlink(pocketreel::test::BinPath(tool), folder + "/" + tool);
    }
    std::string Saved(const char* key) const {
        return pocketreel::IniFile(paths.ConfigIni).ReadString("Settings", key, "<missing>");
    }
};

// A PSP plugged in: a plain folder presented as a removable drive, its video folder empty.
struct PluggedPsp {
    TempDir root;
    FakeDrives drives;
    std::string videoFolder = root.File("MP_ROOT/100MNV01");

    PluggedPsp() {
        fs::create_directories(videoFolder);
        drives.Mount(root.Path(), true);
    }
};

// What the transfer window showed while the test worked it.
struct TransferSeen {
    bool opened = false;
    QString pspFolder;
    QStringList localBefore, pspBefore, localAfter, pspAfter;
};

// What the progress window offered at the end, and what the output folder held then.
struct ConversionSeen {
    pocketreel::test::FollowUps offered;
    std::set<std::string> outputFolder;
};

} // namespace

class JourneyTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> clips;

    // "Add" with both clips chosen in the real file dialog; any other window is refused.
    static void AddBothClips(MainWindow& main, const QString& folder, QStringList& unexpected) {
        ModalWindows modal([&](QWidget* window) {
            if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
                ChooseFiles(dialog, folder, {kFirstClip, kSecondClip});
                return;
            }
            unexpected << window->windowTitle();
            window->close();
        });
        Child<QToolButton>(main, "addButton")->click();
        QVERIFY(pocketreel::test::WaitForLengths(main));
    }

    // "Setting...", "Video File Number:" typed in, "OK".
    static void SetFileNumber(MainWindow& main, int number, QString& profileShown) {
        ModalWindows modal([&](QWidget* window) {
            auto* dialog = qobject_cast<SettingsDialog*>(window);
            if (dialog == nullptr) {
                window->close();
                return;
            }
            profileShown = Child<QComboBox>(*dialog, "profileBox")->currentText();
            auto* fileNumber = Child<IntegerSpinEdit>(*dialog, "fileNumberEdit");
            fileNumber->selectAll();
            QTest::keyClicks(fileNumber, QString::number(number));
            Child<QPushButton>(*dialog, "okButton")->click();
        });
        Child<QPushButton>(main, "settingsButton")->click();
    }

    // In the transfer window: tick both videos, "Move >", and once the window's timer has
    // refreshed both lists, close it.
    static std::unique_ptr<Poller> WorkTransferWindow(PspWindow& psp, TransferSeen& seen) {
        auto refreshed = std::make_shared<bool>(false);
        auto moved = std::make_shared<bool>(false);
        return std::make_unique<Poller>([&psp, &seen, refreshed, moved] {
            if (!psp.isVisible())
                return false;
            const QTreeWidget& outputList = *Child<QTreeWidget>(psp, "outputList");
            const QTreeWidget& pspList = *Child<QTreeWidget>(psp, "pspList");
            if (!*moved) {
                seen.opened = true;
                seen.pspFolder = Child<QComboBox>(psp, "pspFolderBox")->currentText();
                seen.localBefore = Names(outputList);
                seen.pspBefore = Names(pspList);
                Tick(outputList, QStringLiteral("M4V500.MP4"));
                Tick(outputList, QStringLiteral("M4V501.MP4"));
                Child<QPushButton>(psp, "moveToPspButton")->click();
                *moved = true;
                // Connected after the window's own refresh, so it runs once that is done.
                QObject::connect(
                    Child<QTimer>(psp, "refreshTimer"), &QTimer::timeout, &psp,
                    [refreshed] { *refreshed = true; }, Qt::SingleShotConnection);
                return false;
            }
            if (!*refreshed)
                return false;
            seen.localAfter = Names(outputList);
            seen.pspAfter = Names(pspList);
            psp.close();
            return true;
        });
    }

    // "Convert"; once the list is done and the window says so, "Copy to PSP" and then
    // "Close".
    static void ConvertAndCopyToPsp(const AppWindows& windows, ConversionSeen& seen,
                                    TransferSeen& transfer) {
        MainWindow& main = *windows.mainWindow;
        ProgressDialog& progress = *windows.progressDialog;
        auto* closeButton = Child<QPushButton>(progress, "cancelButton");
        auto* copyToPsp = Child<QPushButton>(progress, "copyToPspButton");
        const auto transferWindow = WorkTransferWindow(*windows.pspWindow, transfer);
        Poller progressWindow([&] {
            if (!progress.isVisible() || main.isConverting() ||
                closeButton->text() != QStringLiteral("Close"))
                return false;
            seen.offered = {closeButton->text(),
                            Child<QPushButton>(progress, "openFolderButton")->isEnabled(),
                            copyToPsp->isEnabled()};
            seen.outputFolder = NamesIn(main.settings().OutputFolder);
            copyToPsp->click();
            closeButton->click();
            return true;
        });
        Child<QToolButton>(main, "convertButton")->click();
    }

    static void VerifyPspVideo(const std::string& path, double seconds) {
        const auto video = pocketreel::test::Probe(path);
        QCOMPARE(Field(video, "format.tags.major_brand"), std::string("MSNV"));
        QCOMPARE(Field(video, "video.codec_name"), std::string("mpeg4"));
        QCOMPARE(Field(video, "audio.codec_name"), std::string("aac"));
        QCOMPARE(Field(video, "audio.channels"), std::string("2"));
        QVERIFY2(std::abs(Number(video, "audio.bit_rate") - 64000) <= 8000,
                 Field(video, "audio.bit_rate").c_str());
        QVERIFY2(std::abs(Number(video, "format.duration") - seconds) <= 0.1,
                 Field(video, "format.duration").c_str());
        const auto thumbnail = pocketreel::test::Probe(pocketreel::ThumbnailPath(path));
        QCOMPARE(Field(thumbnail, "video.codec_name"), std::string("mjpeg"));
        QCOMPARE(Field(thumbnail, "video.width"), std::string("160"));
        QCOMPARE(Field(thumbnail, "video.height"), std::string("120"));
    }

private slots:
    void initTestCase() {
        clips = std::make_unique<TempDir>();
        QVERIFY(
            pocketreel::test::MakeClip(clips->File(kFirstClip.toStdString()), {.seconds = 2.5}));
        QVERIFY(
            pocketreel::test::MakeClip(clips->File(kSecondClip.toStdString()), {.seconds = 4.5}));
    }

    void aNewUserConvertsTwoClipsAndMovesThemOntoThePsp() {
        // 1. The program starts beside no Config.ini, with no output folder yet.
        ProgramCopy program;
        PluggedPsp psp;
        QVERIFY(!fs::exists(program.paths.ConfigIni));
        AppWindows windows = StartAppWindows(program.paths);
        MainWindow& main = *windows.mainWindow;
        windows.pspWindow->setDriveSource({psp.drives.MountTable(), psp.drives.SysfsRoot()});
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        EncodingSettings& settings = main.settings();
        const std::string out = program.paths.DefaultOutputFolder;
        QCOMPARE(settings.OutputFolder, out);
        QVERIFY(NamesIn(out).empty());
        // The factory settings are in place and in use.
        const struct {
            const char* key;
            int value;
            int inUse;
        } factory[] = {
            {"Profiles", 2, settings.ProfileIndex},
            {"Resolution", 0, settings.ResolutionIndex},
            {"Framerate", 1, settings.FrameRateIndex},
            {"Channels", 1, settings.ChannelsIndex},
            {"VideoQuality", 450, settings.VideoKbps},
            {"AudioQuality", 48, settings.AudioKbps},
            {"Volume", 100, settings.Volume},
            {"PspNumber", 30000, settings.NextFileNumber},
        };
        for (const auto& entry : factory) {
            QCOMPARE(
                QString::fromLatin1(entry.key) + QLatin1Char('=') + Q(program.Saved(entry.key)),
                QString::fromLatin1(entry.key) + QLatin1Char('=') + QString::number(entry.value));
            QCOMPARE(entry.inUse, entry.value);
        }
        QVERIFY(Child<QComboBox>(main, "profileBox")
                    ->currentText()
                    .startsWith(QStringLiteral("Normal Quality")));

        // 2. "Add" both clips through the file dialog.
        QStringList unexpected;
        AddBothClips(main, Q(clips->Path()), unexpected);
        QCOMPARE(unexpected, QStringList());
        const std::string first = clips->File(kFirstClip.toStdString());
        const std::string second = clips->File(kSecondClip.toStdString());
        QCOMPARE(pocketreel::test::RowTexts(main),
                 (QStringList{pocketreel::test::RowText(
                                  {first, "00:00:00", "00:00:02", out + "M4V30000.MP4", ""}),
                              pocketreel::test::RowText(
                                  {second, "00:00:00", "00:00:04", out + "M4V30001.MP4", ""})}));

        // 3. The second row, trimmed by dragging its begin marker.
        ClickRow(main, 1);
        auto* bar = Child<TrimBar>(main, "trimBar");
        QCOMPARE(bar->endText(), QStringLiteral("00:00:04"));
        const QPoint beginMarker(bar->beginMarkerX() + 8, bar->height() / 2);
        pocketreel::test::DragWithMouse(bar, beginMarker, beginMarker + QPoint(90, 0));
        const pocketreel::ListRow trimmed = main.rows()[1];
        QVERIFY(trimmed.BeginSeconds != 0);
        QCOMPARE(trimmed.EndSeconds, std::optional<std::int64_t>(4));

        // 4. "Medium Quality", then the file number 500 in the settings dialog.
        auto* profileBox = Child<QComboBox>(main, "profileBox");
        profileBox->setCurrentIndex(
            profileBox->findText(QStringLiteral("Medium Quality"), Qt::MatchStartsWith));
        QCOMPARE(program.Saved("Profiles"), std::string("3"));
        QString profileShown;
        SetFileNumber(main, kFileNumber, profileShown);
        QCOMPARE(profileShown, QStringLiteral("Medium Quality"));
        QCOMPARE(Q(main.rows()[0].Output), Q(out + "M4V500.MP4"));
        QCOMPARE(Q(main.rows()[1].Output), Q(out + "M4V501.MP4"));

        // 5. and 6. "Convert", "Completed", "Copy to PSP", both videos ticked and moved.
        MessageBoxCloser boxes;
        ConversionSeen conversion;
        TransferSeen transfer;
        ConvertAndCopyToPsp(windows, conversion, transfer);

        QCOMPARE(boxes.Shown().size(), std::size_t{1});
        QCOMPARE(boxes.Shown()[0].title, QStringLiteral("Note"));
        QCOMPARE(boxes.Shown()[0].text, QStringLiteral("Completed"));
        QCOMPARE(main.rows()[0].Status, pocketreel::RowStatus::Done);
        QCOMPARE(main.rows()[1].Status, pocketreel::RowStatus::Done);
        QCOMPARE(conversion.offered.cancelButton, QStringLiteral("Close"));
        QVERIFY(conversion.offered.copyToPsp);
        QCOMPARE(conversion.outputFolder,
                 (std::set<std::string>{"M4V500.MP4", "M4V500.THM", "M4V501.MP4", "M4V501.THM"}));
        // The encoder was asked for the profile's rates; a clip this short cannot show the
        // video rate in its file.
        const std::string trace = pocketreel::ReadWholeFile(program.paths.TraceFile).value_or("");
        QVERIFY2(trace.find(" -b 600k ") != std::string::npos, trace.c_str());
        QVERIFY2(trace.find(" -ab 64k ") != std::string::npos, trace.c_str());

        QVERIFY(transfer.opened);
        QCOMPARE(transfer.pspFolder, Q(psp.videoFolder));
        const QStringList bothVideos{QStringLiteral("M4V500.MP4"), QStringLiteral("M4V501.MP4")};
        QCOMPARE(transfer.localBefore, bothVideos);
        QCOMPARE(transfer.pspBefore, QStringList());
        QCOMPARE(transfer.localAfter, QStringList());
        QCOMPARE(transfer.pspAfter, bothVideos);
        QCOMPARE(NamesIn(psp.videoFolder), conversion.outputFolder);
        QVERIFY(NamesIn(out).empty());
        VerifyPspVideo(psp.videoFolder + "/M4V500.MP4", SpanSeconds(main.rows()[0]));
        VerifyPspVideo(psp.videoFolder + "/M4V501.MP4", SpanSeconds(trimmed));

        // 7. Closing the program keeps the profile, the file number and the output folder.
        main.close();
        QCOMPARE(program.Saved("Profiles"), std::string("3"));
        QCOMPARE(program.Saved("VideoQuality"), std::string("600"));
        QCOMPARE(program.Saved("AudioQuality"), std::string("64"));
        QCOMPARE(program.Saved("PspNumber"), std::string("502"));
        QCOMPARE(program.Saved("Output"), out);
    }
};

POCKETREEL_UI_TEST_MAIN(JourneyTest)

#include "JourneyTest.moc"
