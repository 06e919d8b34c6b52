#include "app/AppWindows.h"
#include "app/FileArguments.h"
#include "app/FontConfigPreload.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"
#include "widgets/ErrorDisplay.h"

#include <QTimer>

#include <exception>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    FontConfigPreload fonts;
    PocketReelApplication app(argc, argv);
    fonts.wait();
    try {
        const AppWindows windows = StartAppWindows(AppPaths::ForThisProgram());
        // Files handed over by "Open with" take the way of "Add" once the window is up, so
        // its messages and the codec help show over it.
        MainWindow* mainWindow = windows.mainWindow.get();
        // argv as Qt left it (its own options taken out), with the names' own bytes: Qt's
        // decoded arguments would lose a name that is not UTF-8.
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        const std::string workingFolder = std::filesystem::current_path().string();
        QTimer::singleShot(0, mainWindow, [mainWindow, arguments, workingFolder] {
            AddFileArguments(*mainWindow, arguments, workingFolder);
        });
        PocketReelApplication::exec();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    return 0;
}
