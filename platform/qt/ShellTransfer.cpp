#include "ShellTransfer.h"

#include "core/Paths.h"
#include "core/ReadableText.h"
#include "platform/FileTransfer.h"

#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

#include <atomic>
#include <thread>

namespace pocketreel {

namespace {

constexpr int kProgressSteps = 1000;

QString Latin(const char* text) {
    return QString::fromLatin1(text);
}

// A file's or folder's name, or a text naming them: its bytes as they can be read.
QString Readable(const std::string& text) {
    return QString::fromStdString(ReadableText(text));
}

ReplaceAnswer AskReplace(QWidget* parent, const std::string& destinationPath) {
    QMessageBox question(
        QMessageBox::Question, QStringLiteral("Confirm File Replace"),
        QStringLiteral("This folder already contains a file named '%1'.\n\n"
                       "Would you like to replace the existing file?")
            .arg(Readable(FileNameTail(destinationPath))),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, parent);
    question.setObjectName(Latin(kReplaceQuestionName));
    // File names are never markup.
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::Cancel);
    switch (question.exec()) {
    case QMessageBox::Yes:
        return ReplaceAnswer::Yes;
    case QMessageBox::YesToAll:
        return ReplaceAnswer::YesToAll;
    case QMessageBox::No:
        return ReplaceAnswer::No;
    default:
        return ReplaceAnswer::Cancel;
    }
}

void ShowError(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
               const std::string& text) {
    QMessageBox error(icon, caption, Readable(text), QMessageBox::Ok, parent);
    error.setObjectName(Latin(kTransferErrorName));
    error.setTextFormat(Qt::PlainText);
    error.exec();
}

// Shows an error on the user-interface thread and waits until the user closed it.
void ShowErrorFromWorker(QWidget& parent, QMessageBox::Icon icon, const QString& caption,
                         const std::string& text) {
    QMetaObject::invokeMethod(
        &parent, [&] { ShowError(&parent, icon, caption, text); }, Qt::BlockingQueuedConnection);
}

// The worker asks and reports through these; each call runs on the user-interface thread
// while the worker waits for its answer.
TransferEvents UserInterfaceEvents(QProgressDialog& progress, TransferKind kind) {
    TransferEvents events;
    events.Progress = [&progress, shown = -1](std::uint64_t done, std::uint64_t total) mutable {
        const int value =
            total == 0 ? kProgressSteps : static_cast<int>(done * kProgressSteps / total);
        if (value == shown)
            return;
        shown = value;
        QMetaObject::invokeMethod(
            &progress, [&progress, value] { progress.setValue(value); }, Qt::QueuedConnection);
    };
    events.AskReplace = [&progress](const std::string& destinationPath) {
        ReplaceAnswer answer = ReplaceAnswer::Cancel;
        QMetaObject::invokeMethod(
            &progress, [&] { return AskReplace(&progress, destinationPath); },
            Qt::BlockingQueuedConnection, &answer);
        return answer;
    };
    events.ReportError = [&progress, kind](const std::string& text) {
        ShowErrorFromWorker(progress, QMessageBox::Critical,
                            kind == TransferKind::Move ? QStringLiteral("Error Moving File")
                                                       : QStringLiteral("Error Copying File"),
                            text);
    };
    // The program's own check, so the program's own kind of message; sizes as the lists
    // show them, with the user's decimal separator.
    events.ReportNoRoom = [&progress](const RoomCheck& room) {
        ShowErrorFromWorker(
            progress, QMessageBox::Warning, QStringLiteral("Error"),
            NotEnoughRoomText(room, QLocale::system().decimalPoint().toStdString()));
    };
    return events;
}

} // namespace

bool ShellTransfer(const std::vector<std::string>& sources, const std::string& destination,
                   TransferKind kind) {
    if (sources.empty())
        return false;
    const bool move = kind == TransferKind::Move;
    QProgressDialog progress(QString(), QStringLiteral("Cancel"), 0, kProgressSteps);
    // The label names a folder, which is never markup; the dialog owns the label.
    auto* label = new QLabel(&progress);
    label->setTextFormat(Qt::PlainText);
    progress.setLabel(label);
    progress.setLabelText(
        (move ? QStringLiteral("Moving files to %1") : QStringLiteral("Copying files to %1"))
            .arg(Readable(destination)));
    progress.setObjectName(Latin(kTransferProgressName));
    progress.setWindowTitle(move ? QStringLiteral("Moving...") : QStringLiteral("Copying..."));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    // Shown now, not by the dialog's own timer: a question the worker raises before that timer
    // fired would otherwise end up under this modal dialog, where nobody can answer it.
    progress.show();

    std::atomic<bool> cancel{false};
    QObject::connect(&progress, &QProgressDialog::canceled, &progress,
                     [&cancel] { cancel = true; });

    const TransferEvents events = UserInterfaceEvents(progress, kind);
    QEventLoop loop;
    TransferOutcome outcome;
    std::thread worker([&] {
        outcome = TransferFiles(sources, destination, kind, events, cancel);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return outcome.Failed || outcome.Cancelled;
}

} // namespace pocketreel
