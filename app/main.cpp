#include "app/AppWindows.h"
#include "app/FileArguments.h"
#include "app/FontConfigPreload.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"
#include "app/ProgramArguments.h"
#include "app/SessionInstance.h"
#include "app/TerminationSignals.h"
#include "widgets/ErrorDisplay.h"

#include "SessionFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <exception>

namespace {

// How long a second start waits for the running program to take its files; a program that
// does not answer by then is not waited for: this start opens a window of its own.
constexpr int kHandOverMs = 10'000;

QString SessionFolderForThisUser() {
    const std::optional<std::string> folder = pocketreel::SessionFolder();
    return folder ? QString::fromStdString(*folder) : QString();
}

bool HandOverToTheRunningProgram(SessionInstance& instance, ProgramArguments& arguments,
                                 const QString& workingFolder) {
    QCoreApplication app(arguments.qtArgc, arguments.qtArgv());
    return instance.handOver(arguments.files, workingFolder, kHandOverMs);
}

// Files named by a start, the first or a later one, take the way of "Add" once the window
// is up, so their messages and the codec help show over it; a later start brings the window
// to the front.
void AddFilesLater(MainWindow* mainWindow, const QStringList& files, const QString& folder,
                   bool toTheFront) {
    QTimer::singleShot(0, mainWindow, [mainWindow, files, folder, toTheFront] {
        if (toTheFront) {
            mainWindow->setWindowState(mainWindow->windowState() & ~Qt::WindowMinimized);
            mainWindow->raise();
            mainWindow->activateWindow();
        }
        AddFileArguments(*mainWindow, files, folder);
    });
}

} // namespace

int main(int argc, char** argv) {
    ProgramArguments arguments(argc, argv);
    const QString workingFolder = QDir::currentPath();
    SessionInstance instance(SessionFolderForThisUser());
    if (!instance.claim() && HandOverToTheRunningProgram(instance, arguments, workingFolder))
        return 0;

    FontConfigPreload fonts;
    PocketReelApplication app(arguments.qtArgc, arguments.qtArgv());
    fonts.wait();
    // What Qt did not take as its own is no option of Qt's: a name to report like any file.
    const QStringList files = arguments.files + PocketReelApplication::arguments().mid(1);
    TerminationSignals terminationSignals;
    try {
        const AppWindows windows = StartAppWindows(AppPaths::ForThisProgram());
        MainWindow* mainWindow = windows.mainWindow.get();
        // The end of the session (or Ctrl+C, or a closed terminal) is a close.
        CloseOnTerminationSignals(terminationSignals, *mainWindow);
        QObject::connect(&instance, &SessionInstance::filesHandedOver, mainWindow,
                         [mainWindow](const QStringList& handed, const QString& folder) {
                             AddFilesLater(mainWindow, handed, folder, true);
                         });
        instance.listen();
        AddFilesLater(mainWindow, files, workingFolder, false);
        PocketReelApplication::exec();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    return 0;
}
