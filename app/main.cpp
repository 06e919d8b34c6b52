#include "app/AppWindows.h"
#include "app/FontConfigPreload.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"
#include "widgets/ErrorDisplay.h"

#include <exception>

int main(int argc, char** argv) {
    FontConfigPreload fonts;
    PocketReelApplication app(argc, argv);
    fonts.wait();
    try {
        const AppWindows windows = StartAppWindows(AppPaths::ForThisProgram());
        windows.mainWindow->show();
        PocketReelApplication::exec();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    return 0;
}
