#include "app/AppWindows.h"
#include "app/PocketReelApplication.h"
#include "app/Unit1.h"

#include <exception>

int main(int argc, char** argv) {
    PocketReelApplication app(argc, argv);
    try {
        const AppWindows windows = StartAppWindows(AppPaths::ForThisProgram());
        windows.Form1->show();
        PocketReelApplication::exec();
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    return 0;
}
