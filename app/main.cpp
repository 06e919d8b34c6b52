#include "app/AppWindows.h"
#include "app/FileArguments.h"
#include "app/FontConfigPreload.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"
#include "widgets/ErrorDisplay.h"

#include <QDir>
#include <QTimer>

#include <exception>

int main(int argc, char** argv) {
    FontConfigPreload fonts;
    PocketReelApplication app(argc, argv);
    fonts.wait();
    try {
        const AppWindows windows = StartAppWindows(AppPaths::ForThisProgram());
        // Files handed over by "Open with" take the way of "Add" once the window is up, so
        // its messages and the codec help show over it.
        MainWindow* mainWindow = windows.mainWindow.get();
        const QStringList arguments = PocketReelApplication::arguments().mid(1);
        const QString workingFolder = QDir::currentPath();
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
