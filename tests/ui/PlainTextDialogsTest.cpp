// Names made of markup, as any file or folder may be named, are shown as they are by the
// dialogs that quote them: the transfer's progress, its replace question and its errors, and
// the note at the end of a conversion.

#include "support/UiTestSupport.h"

#include "convert/ProgressDialog.h"

#include "platform/qt/ShellTransfer.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>

#include <filesystem>
#include <string>

using pocketreel::test::ModalWindows;
using pocketreel::test::Q;
using pocketreel::test::TempDir;
using pocketreel::test::WriteFile;

namespace {

// What a message box says, as its label shows it.
struct Said {
    QString text;
    Qt::TextFormat format = Qt::AutoText;
};

Said SaidBy(const QLabel& label) {
    return {label.text(), label.textFormat()};
}

Said SaidBy(const QMessageBox& box) {
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    return label == nullptr ? Said{} : SaidBy(*label);
}

} // namespace

class PlainTextDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void theTransferQuotesNamesAsTheyAre() {
        TempDir work;
        // A name holds no "/": no closing tags, but markup all the same.
        const std::string name = "<b>bold<img src=\"zero\" width=20000>.MP4";
        const std::string destination = work.File("<u>PSP");
        std::filesystem::create_directories(work.File("from"));
        std::filesystem::create_directories(destination);
        WriteFile(work.File("from/" + name), "new");
        WriteFile(destination + "/" + name, "old");
        const std::string missing = work.File("from/<i>gone.MP4");

        Said question;
        Said progress;
        Said error;
        ModalWindows modal([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box == nullptr)
                return; // the progress, under the question
            if (box->objectName() == QLatin1String(pocketreel::kReplaceQuestionName)) {
                question = SaidBy(*box);
                if (const auto* label = box->parentWidget()->findChild<QLabel*>())
                    progress = SaidBy(*label);
                box->button(QMessageBox::No)->click();
            } else {
                error = SaidBy(*box);
                box->accept();
            }
        });
        pocketreel::ShellTransfer({work.File("from/" + name)}, destination,
                                  pocketreel::TransferKind::Copy);
        pocketreel::ShellTransfer({missing}, destination, pocketreel::TransferKind::Copy);

        QCOMPARE(question.format, Qt::PlainText);
        QVERIFY2(question.text.contains(QStringLiteral("'") + Q(name) + QStringLiteral("'")),
                 qPrintable(question.text));
        QCOMPARE(progress.format, Qt::PlainText);
        QCOMPARE(progress.text, QStringLiteral("Copying files to ") + Q(destination));
        QCOMPARE(error.format, Qt::PlainText);
        QVERIFY2(error.text.startsWith(QStringLiteral("Cannot copy <i>gone.MP4: ")),
                 qPrintable(error.text));
    }

    void theNoteAtTheEndOfAConversionQuotesNamesAsTheyAre() {
        ProgressDialog dialog;
        const QString note =
            QStringLiteral("Completed. 1 of 1 files failed:\n<table><tr><td>x</td></tr></table>"
                           ".avi (ffmpeg failed)");
        Said said;
        ModalWindows modal([&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                said = SaidBy(*box);
                box->accept();
            }
        });
        dialog.showCompletion(note);
        QCOMPARE(said.format, Qt::PlainText);
        QCOMPARE(said.text, note);
    }
};

POCKETREEL_UI_TEST_MAIN(PlainTextDialogsTest)

#include "PlainTextDialogsTest.moc"
