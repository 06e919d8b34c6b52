#include "app/AppWindows.h"
#include "app/FileArguments.h"
#include "app/FontConfigPreload.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"
#include "app/ProgramArguments.h"
#include "app/SessionInstance.h"
#include "app/TerminationSignals.h"
#include "widgets/ErrorDisplay.h"

#include "platform/SessionFolder.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QTimer>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// How long a second start waits for the running program to take its files; a program that
// does not answer by then is not waited for: this start opens a window of its own.
constexpr int kHandOverMs = 10'000;

QString SessionFolderForThisUser() {
    const std::optional<std::string> folder = pocketreel::SessionFolder();
    return folder ? QString::fromStdString(*folder) : QString();
}

bool HandOverToTheRunningProgram(SessionInstance& instance, ProgramArguments& arguments,
                                 const std::string& workingFolder) {
    QCoreApplication app(arguments.qtArgc, arguments.qtArgv());
    QByteArrayList files;
    for (const std::string& file : arguments.files)
        files << QByteArray::fromStdString(file);
    return instance.handOver(files, QByteArray::fromStdString(workingFolder), kHandOverMs);
}

// Files named by a start, the first or a later one, take the way of "Add" once the window
// is up, so their messages and the codec help show over it; a later start brings the window
// to the front.
void AddFilesLater(MainWindow* mainWindow, const std::vector<std::string>& files,
                   const std::string& folder, bool toTheFront) {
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
    // Names keep their own bytes all the way to the list: decoded, a name that is not UTF-8
    // would be lost.
    const std::string workingFolder = std::filesystem::current_path().string();
    SessionInstance instance(SessionFolderForThisUser());
    if (!instance.claim() && HandOverToTheRunningProgram(instance, arguments, workingFolder))
        return 0;

    FontConfigPreload fonts;
    PocketReelApplication app(arguments.qtArgc, arguments.qtArgv());
    fonts.wait();
    // What Qt did not take as its own is no option of Qt's: a name to report like any file.
    std::vector<std::string> files = arguments.files;
    for (int index = 1; index < arguments.qtArgc; ++index)
        files.emplace_back(arguments.qtArgv()[index]);
    TerminationSignals terminationSignals;
    try {
        const AppWindows windows = StartAppWindows(AppPaths::ForThisProgram());
        MainWindow* mainWindow = windows.mainWindow.get();
        // The end of the session (or Ctrl+C, or a closed terminal) is a close.
        CloseOnTerminationSignals(terminationSignals, *mainWindow);
        QObject::connect(&instance, &SessionInstance::filesHandedOver, mainWindow,
                         [mainWindow](const QByteArrayList& handed, const QByteArray& folder) {
                             std::vector<std::string> names;
                             for (const QByteArray& name : handed)
                                 names.push_back(name.toStdString());
                             AddFilesLater(mainWindow, names, folder.toStdString(), true);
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
