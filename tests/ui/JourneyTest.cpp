// A new user's whole road through the real program: a program folder without Config.ini, two
// clips added through the file dialog, one trimmed on the trim bar, a profile and a file number
// chosen, the list converted by the real encoders, and both videos moved onto a PSP.

#include "ConversionDriver.h"
#include "FakeDrives.h"
#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/ConversionList.h"
#include "app/Unit1.h"
#include "convert/OutputUnit.h"
#include "convert/TestThread.h"
#include "preview/MovieCtrl.h"
#include "psp/UsbUnit.h"
#include "settings/IntegerEdit.h"
#include "settings/SettingUnit.h"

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
using pocketreel::test::ChooseFiles;
using pocketreel::test::ClickRow;
using pocketreel::test::FakeDrives;
using pocketreel::test::MessageBoxCloser;
using pocketreel::test::ModalWindows;
using pocketreel::test::Poller;
using pocketreel::test::TempDir;

namespace fs = std::filesystem;

using pocketreel::test::NamesIn;

namespace {

const QString kFirstClip = QStringLiteral("first clip.mov");
const QString kSecondClip = QStringLiteral("second.rm");
constexpr int kFileNumber = 500;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

QStringList Names(const QTreeWidget& view) {
    QStringList names;
    for (int row = 0; row < view.topLevelItemCount(); ++row)
        names << view.topLevelItem(row)->text(0);
    return names;
}

void Tick(QTreeWidget& view, const QString& name) {
    for (QTreeWidgetItem* row : view.findItems(name, Qt::MatchExactly, 0))
        row->setCheckState(0, Qt::Checked);
}

std::string Field(const std::map<std::string, std::string>& probe, const std::string& key) {
    const auto found = probe.find(key);
    return found == probe.end() ? "<missing " + key + ">" : found->second;
}

// The length of a row's span in seconds, as its Begin Time and End Time give it.
double SpanSeconds(const ConversionJob& row) {
    return static_cast<double>(pocketreel::TimeTextToSeconds(row.EndTime) -
                               pocketreel::TimeTextToSeconds(row.BeginTime));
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
    AppPaths paths{folder, folder + "/Config.ini", root.File("Corvane-soft/"),
                   root.File("aaa.txt")};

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
    static void AddBothClips(TForm1& form, const QString& folder, QStringList& unexpected) {
        ModalWindows modal([&](QWidget* window) {
            if (auto* dialog = qobject_cast<QFileDialog*>(window)) {
                ChooseFiles(dialog, folder, {kFirstClip, kSecondClip});
                return;
            }
            unexpected << window->windowTitle();
            window->close();
        });
        form.spSkinButton3->click();
    }

    // "Setting...", "Video File Number:" typed in, "OK".
    static void SetFileNumber(TForm1& form, int number, QString& profileShown) {
        ModalWindows modal([&](QWidget* window) {
            auto* dialog = qobject_cast<TSettingForm*>(window);
            if (dialog == nullptr) {
                window->close();
                return;
            }
            profileShown = dialog->ComboBox1->currentText();
            dialog->Edit3->selectAll();
            QTest::keyClicks(dialog->Edit3, QString::number(number));
            dialog->Button1->click();
        });
        form.spSkinButton1->click();
    }

    // In the transfer window: tick both videos, "Move >", and once the window's timer has
    // refreshed both lists, close it.
    static std::unique_ptr<Poller> WorkTransferWindow(TUsbForm& usb, TransferSeen& seen) {
        auto refreshed = std::make_shared<bool>(false);
        auto moved = std::make_shared<bool>(false);
        return std::make_unique<Poller>([&usb, &seen, refreshed, moved] {
            if (!usb.isVisible())
                return false;
            if (!*moved) {
                seen.opened = true;
                seen.pspFolder = usb.ComboBox1->currentText();
                seen.localBefore = Names(*usb.ListView1);
                seen.pspBefore = Names(*usb.ListView2);
                Tick(*usb.ListView1, QStringLiteral("M4V500.MP4"));
                Tick(*usb.ListView1, QStringLiteral("M4V501.MP4"));
                usb.spSkinButton1->click();
                *moved = true;
                // Connected after the window's own refresh, so it runs once that is done.
                QObject::connect(
                    usb.Timer1, &QTimer::timeout, &usb, [refreshed] { *refreshed = true; },
                    Qt::SingleShotConnection);
                return false;
            }
            if (!*refreshed)
                return false;
            seen.localAfter = Names(*usb.ListView1);
            seen.pspAfter = Names(*usb.ListView2);
            usb.close();
            return true;
        });
    }

    // "Convert"; once the list is done, "Copy to PSP" and then "Close".
    static void ConvertAndCopyToPsp(TForm1& form, ConversionSeen& seen, TransferSeen& transfer) {
        TOutputForm& output = *form.OutputForm;
        const auto transferWindow = WorkTransferWindow(*form.UsbForm, transfer);
        Poller progress([&] {
            if (!output.isVisible() || !form.Worker || !form.Worker->Finished())
                return false;
            seen.offered = {output.SpeedButton2->text(), output.SpeedButton1->isEnabled(),
                            output.spSkinButton1->isEnabled()};
            seen.outputFolder = NamesIn(form.Settings().OutputFolder);
            output.spSkinButton1->click();
            output.SpeedButton2->click();
            return true;
        });
        form.SpeedButton4->click();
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
        TForm1& form = *windows.Form1;
        windows.UsbForm->SetDriveSource({psp.drives.MountTable(), psp.drives.SysfsRoot()});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        EncodingSettings& settings = form.Settings();
        const std::string out = program.paths.DefaultOutputFolder;
        QCOMPARE(settings.OutputFolder, out);
        QVERIFY(NamesIn(out).empty());
        // The factory settings are in place and in use.
        QCOMPARE(program.Saved("Volume"), std::string("100"));
        QCOMPARE(settings.ProfileIndex, pocketreel::kFactoryProfile);
        QCOMPARE(settings.FrameRateIndex, pocketreel::kFactoryFrameRate);
        QCOMPARE(settings.Volume, pocketreel::kFactoryVolume);
        QVERIFY(form.ComboBox1->currentText().startsWith(QStringLiteral("Normal Quality")));
        const int firstNumber = settings.NextFileNumber;

        // 2. "Add" both clips through the file dialog.
        QStringList unexpected;
        AddBothClips(form, Q(clips->Path()), unexpected);
        QCOMPARE(unexpected, QStringList());
        const std::string first = clips->File(kFirstClip.toStdString());
        const std::string second = clips->File(kSecondClip.toStdString());
        QCOMPARE(
            pocketreel::test::RowTexts(form.ListView1),
            (QStringList{
                pocketreel::test::RowText({first, "00:00:00", "00:00:02",
                                           out + pocketreel::PspVideoName(firstNumber), ""}),
                pocketreel::test::RowText({second, "00:00:00", "00:00:04",
                                           out + pocketreel::PspVideoName(firstNumber + 1), ""})}));

        // 3. The second row, trimmed by dragging its begin marker.
        ClickRow(form, 1);
        QCOMPARE(form.MovieCtrl1->GetEndTime(), QStringLiteral("00:00:04"));
        TMovieCtrl* bar = form.MovieCtrl1;
        const QPoint beginMarker(bar->FirstX() + 8, bar->height() / 2);
        pocketreel::test::DragWithMouse(bar, beginMarker, beginMarker + QPoint(90, 0));
        const ConversionJob trimmed = ConversionList::ReadRow(form.ListView1, 1);
        QVERIFY(trimmed.BeginTime != "00:00:00");
        QCOMPARE(Q(trimmed.EndTime), QStringLiteral("00:00:04"));

        // 4. "Medium Quality", then the file number 500 in the settings dialog.
        form.ComboBox1->setCurrentIndex(
            form.ComboBox1->findText(QStringLiteral("Medium Quality"), Qt::MatchStartsWith));
        QCOMPARE(program.Saved("Profiles"), std::string("3"));
        QString profileShown;
        SetFileNumber(form, kFileNumber, profileShown);
        QCOMPARE(profileShown, QStringLiteral("Medium Quality"));
        QCOMPARE(Q(ConversionList::ReadRow(form.ListView1, 0).Output), Q(out + "M4V500.MP4"));
        QCOMPARE(Q(ConversionList::ReadRow(form.ListView1, 1).Output), Q(out + "M4V501.MP4"));

        // 5. and 6. "Convert", "Completed", "Copy to PSP", both videos ticked and moved.
        MessageBoxCloser boxes;
        ConversionSeen conversion;
        TransferSeen transfer;
        ConvertAndCopyToPsp(form, conversion, transfer);

        QCOMPARE(boxes.Shown().size(), std::size_t{1});
        QCOMPARE(boxes.Shown()[0].title, QStringLiteral("Note"));
        QCOMPARE(boxes.Shown()[0].text, QStringLiteral("Completed"));
        QCOMPARE(ConversionList::Status(form.ListView1, 0), std::string("Done"));
        QCOMPARE(ConversionList::Status(form.ListView1, 1), std::string("Done"));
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
        VerifyPspVideo(psp.videoFolder + "/M4V500.MP4",
                       SpanSeconds(ConversionList::ReadRow(form.ListView1, 0)));
        VerifyPspVideo(psp.videoFolder + "/M4V501.MP4", SpanSeconds(trimmed));

        // 7. Closing the program keeps the profile, the file number and the output folder.
        form.close();
        QCOMPARE(program.Saved("Profiles"), std::string("3"));
        QCOMPARE(program.Saved("VideoQuality"), std::string("600"));
        QCOMPARE(program.Saved("AudioQuality"), std::string("64"));
        QCOMPARE(program.Saved("PspNumber"), std::string("502"));
        QCOMPARE(program.Saved("Output"), out);
    }
};

POCKETREEL_UI_TEST_MAIN(JourneyTest)

#include "JourneyTest.moc"
