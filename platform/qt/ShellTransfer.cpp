#include "ShellTransfer.h"

#include "core/Paths.h"
#include "platform/FileTransfer.h"

#include <QEventLoop>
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

ReplaceAnswer AskReplace(QWidget* parent, const std::string& destinationPath) {
    QMessageBox question(
        QMessageBox::Question, QStringLiteral("Confirm File Replace"),
        QStringLiteral("This folder already contains a file named '%1'.\n\n"
                       "Would you like to replace the existing file?")
            .arg(QString::fromStdString(FileNameTail(destinationPath))),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, parent);
    question.setObjectName(Latin(kReplaceQuestionName));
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
    QMessageBox error(icon, caption, QString::fromStdString(text), QMessageBox::Ok, parent);
    error.setObjectName(Latin(kTransferErrorName));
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
    QProgressDialog progress(move ? QStringLiteral("Moving files to %1")
                                  : QStringLiteral("Copying files to %1"),
                             QStringLiteral("Cancel"), 0, kProgressSteps);
    progress.setLabelText(progress.labelText().arg(QString::fromStdString(destination)));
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
