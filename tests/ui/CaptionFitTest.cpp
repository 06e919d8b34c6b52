#include "support/DrawnTexts.h"
#include "support/UiTestSupport.h"

#include "app/AppWindows.h"
#include "app/CodecHelpDialog.h"
#include "app/MainWindow.h"
#include "convert/ProgressDialog.h"
#include "psp/PspWindow.h"
#include "settings/SettingsDialog.h"
#include "widgets/DropDownBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolTip>

#include <cstdlib>
#include <vector>

using pocketreel::test::Child;
using pocketreel::test::DrawnText;
using pocketreel::test::ProgramFolder;
using pocketreel::test::TextsDrawnBy;

namespace {

// The factory settings: the settings dialog's boxes show their factory items.
const char* kFactorySettings = "Profiles=2\nResolution=0\nFramerate=1\nChannels=1\n"
                               "VideoQuality=450\nAudioQuality=48\nVolume=100\nPspNumber=30000\n";

// A PSP's video folder as a desktop mounts it: longer than the PSP window's box.
const QString kLongPspFolder = QStringLiteral("/media/somebody/PSP_DRIVE_32GB/MP_ROOT/100MNV01");

// The closed boxes whose items are longer than the box, by design: they shorten the text.
const QStringList kShorteningBoxes{QStringLiteral("mainWindow/profileBox"),
                                   QStringLiteral("pspWindow/pspFolderBox")};

// The caption a control draws of itself; line edits scroll their text and item views hold
// data, so neither has one.
QString CaptionOf(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return button->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return group->title();
    if (const auto* box = qobject_cast<const QComboBox*>(&control))
        return box->currentText();
    return {};
}

bool HasCaption(const QWidget& control) {
    return qobject_cast<const QLabel*>(&control) ||
           qobject_cast<const QAbstractButton*>(&control) ||
           qobject_cast<const QGroupBox*>(&control) || qobject_cast<const QComboBox*>(&control);
}

QString Joined(const std::vector<DrawnText>& texts) {
    QString joined;
    for (const DrawnText& text : texts)
        joined += text.text;
    return joined;
}

QString Where(const QWidget& window, const QWidget& control) {
    return window.objectName() + QLatin1Char('/') + control.objectName();
}

// Every piece of text drawn that sticks out of what can be seen of it.
QStringList CutTexts(const QString& where, const std::vector<DrawnText>& texts) {
    QStringList cut;
    for (const DrawnText& text : texts) {
        if (!text.IsWhole())
            cut << QStringLiteral("%1: \"%2\" needs %3..%4 px, is seen in %5..%6 px")
                       .arg(where, text.text)
                       .arg(text.extent.left())
                       .arg(text.extent.right())
                       .arg(text.visible.left())
                       .arg(text.visible.right());
    }
    return cut;
}

// What is wrong with the caption of one control as it stands and, for a closed box that must
// show its items whole, with the caption of each of its items: a piece cut off, or a text
// other than the caption (the style shortened it).
QStringList CaptionFaults(const QWidget& window, QWidget& control) {
    const QString where = Where(window, control);
    const bool shortens = kShorteningBoxes.contains(where);
    QStringList faults;
    const auto look = [&] {
        const std::vector<DrawnText> texts = TextsDrawnBy(control);
        faults << CutTexts(where, texts);
        if (!shortens && Joined(texts) != CaptionOf(control))
            faults << QStringLiteral("%1: shows \"%2\" for \"%3\"")
                          .arg(where, Joined(texts), CaptionOf(control));
    };
    auto* box = qobject_cast<QComboBox*>(&control);
    if (box == nullptr || shortens) {
        look();
        return faults;
    }
    for (int item = 0; item < box->count(); ++item) {
        box->setCurrentIndex(item);
        look();
    }
    return faults;
}

QList<QWidget*> Windows(const AppWindows& windows) {
    return {windows.mainWindow.get(), windows.settingsDialog.get(), windows.progressDialog.get(),
            windows.pspWindow.get(), windows.codecHelpDialog.get()};
}

// Opens a box's list as the user does and hands it to look while it is open.
void WithOpenList(QComboBox& box, const std::function<void(QAbstractItemView&)>& look) {
    box.showPopup();
    QAbstractItemView& list = *box.view();
    QVERIFY(QTest::qWaitForWindowExposed(list.window()));
    look(list);
    box.hidePopup();
}

} // namespace

class CaptionFitTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ProgramFolder> folder;
    AppWindows windows;

private slots:
    void init() {
        folder = std::make_unique<ProgramFolder>();
        folder->WriteConfig(kFactorySettings);
        windows = CreateAppWindows(folder->Paths());
        Child<QComboBox>(*windows.pspWindow, "pspFolderBox")->addItem(kLongPspFolder);
        for (QWidget* window : Windows(windows)) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
    }

    void cleanup() {
        for (QWidget* window : Windows(windows))
            window->hide();
        windows = {};
        folder.reset();
    }

    // Buttons, labels, group boxes and closed drop-down boxes, in every window.
    void EveryCaptionIsDrawnWhole() {
        QStringList faults;
        for (QWidget* window : Windows(windows)) {
            int looked = 0;
            for (QWidget* control : window->findChildren<QWidget*>()) {
                if (control->window() != window || !control->isVisible() || !HasCaption(*control))
                    continue;
                faults << CaptionFaults(*window, *control);
                ++looked;
            }
            QVERIFY2(looked > 0, qPrintable(window->objectName()));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void EveryItemFitsTheOpenList() {
        for (QWidget* window : Windows(windows)) {
            for (QComboBox* box : window->findChildren<QComboBox*>()) {
                if (box->window() != window)
                    continue;
                QVERIFY(box->count() > 0);
                WithOpenList(*box, [&](QAbstractItemView& list) {
                    const std::vector<DrawnText> texts = TextsDrawnBy(list, true);
                    const QStringList cut = CutTexts(Where(*window, *box), texts);
                    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
                    QStringList drawn;
                    for (const DrawnText& text : texts)
                        drawn << text.text;
                    for (int item = 0; item < box->count(); ++item)
                        QVERIFY2(drawn.contains(box->itemText(item)),
                                 qPrintable(Where(*window, *box) + QStringLiteral(": ") +
                                            box->itemText(item)));
                });
            }
        }
    }

    // The main window's profile items are longer than its box: the box ends the text with
    // "…"; the PSP window's box keeps a path's start and end.
    void ATooNarrowClosedBoxShortensItsTextWithAnEllipsis() {
        auto* profiles = Child<DropDownBox>(*windows.mainWindow, "profileBox");
        QCOMPARE(profiles->currentText(),
                 QStringLiteral("Normal Quality: Video: 450 kbps, Audio: 48 kbps, Stereo"));
        const std::vector<DrawnText> profileTexts = TextsDrawnBy(*profiles);
        QCOMPARE(CutTexts(QStringLiteral("profileBox"), profileTexts), QStringList());
        const QString shown = Joined(profileTexts);
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shown.size() > 20);
        QVERIFY(profiles->currentText().startsWith(shown.chopped(1)));
        QCOMPARE(profiles->shownText(), shown);
        // Its tooltip shows the whole text.
        QHelpEvent hover(QEvent::ToolTip, QPoint(20, 10), profiles->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(profiles, &hover);
        QTRY_COMPARE(QToolTip::text(), profiles->currentText());

        auto* folders = Child<DropDownBox>(*windows.pspWindow, "pspFolderBox");
        folders->setCurrentText(kLongPspFolder);
        const std::vector<DrawnText> folderTexts = TextsDrawnBy(*folders);
        QCOMPARE(CutTexts(QStringLiteral("pspFolderBox"), folderTexts), QStringList());
        const QString path = Joined(folderTexts);
        QVERIFY2(path.startsWith(QStringLiteral("/media/")) &&
                     path.endsWith(QStringLiteral("/100MNV01")) && path.contains(QChar(0x2026)),
                 qPrintable(path));
    }

    // The skin's rules for one window's named controls leave another window's controls of
    // the same names alone.
    void ARuleForOneWindowLeavesTheOtherWindowsAlone() {
        auto* time = Child<QLabel>(*windows.mainWindow, "timeLabel");
        auto* link = Child<QLabel>(*windows.codecHelpDialog, "linkLabel");
        QCOMPARE(time->font().pixelSize(), 10);
        QVERIFY(link->font().underline());
        for (const char* name : {"timeLabel", "linkLabel"}) {
            auto* namesake = new QLabel(QStringLiteral("00:00:01"), windows.progressDialog.get());
            namesake->setObjectName(QLatin1String(name));
            namesake->ensurePolished();
            QCOMPARE(namesake->font().pixelSize(), 11);
            QVERIFY(!namesake->font().underline());
            QCOMPARE(namesake->font().family(), QApplication::font().family());
        }
    }

    // The item under the keyboard is drawn in the lists' selection colours, with its text.
    void TheOpenListShowsItsCurrentItemInTheSelectionColours() {
        const QColor selection(0x3d, 0x8e, 0xd8);
        // The style draws the selection as a soft gradient of that colour.
        const auto isSelectionBlue = [&](const QColor& pixel) {
            return std::abs(pixel.hslHue() - selection.hslHue()) <= 3 &&
                   pixel.hslSaturation() > 128 && pixel.lightness() < 180;
        };
        for (QWidget* window : Windows(windows)) {
            for (QComboBox* box : window->findChildren<QComboBox*>()) {
                if (box->window() != window)
                    continue;
                WithOpenList(*box, [&](QAbstractItemView& list) {
                    const QRect row = list.visualRect(list.currentIndex());
                    QVERIFY(!row.isEmpty());
                    const QImage shown = list.viewport()->grab(row).toImage();
                    int selectionPixels = 0;
                    int lightPixels = 0;
                    for (int y = 0; y < shown.height(); ++y) {
                        for (int x = 0; x < shown.width(); ++x) {
                            const QColor pixel = shown.pixelColor(x, y);
                            selectionPixels += isSelectionBlue(pixel);
                            lightPixels += pixel.lightness() > 200;
                        }
                    }
                    const int pixels = shown.width() * shown.height();
                    const QString where = Where(*window, *box);
                    QVERIFY2(selectionPixels > pixels / 2, qPrintable(where));
                    QVERIFY2(lightPixels > 0, qPrintable(where)); // the text, in white
                });
            }
        }
    }
};

POCKETREEL_UI_TEST_MAIN(CaptionFitTest)

#include "CaptionFitTest.moc"
