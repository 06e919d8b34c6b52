#include "app/AppWindows.h"

#include "app/CodecHelpDialog.h"
#include "app/FactoryConfig.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"
#include "convert/ProgressDialog.h"
#include "psp/PspWindow.h"
#include "settings/SettingsDialog.h"

#include "platform/StaleTemporaries.h"

AppWindows::AppWindows() = default;
AppWindows::AppWindows(AppWindows&&) noexcept = default;
AppWindows& AppWindows::operator=(AppWindows&&) noexcept = default;

AppWindows::~AppWindows() = default;

namespace {

// The windows after the main window, which the main window opens.
void CreateDialogs(AppWindows& windows, const AppPaths& paths) {
    MainWindow& main = *windows.mainWindow;
    windows.settingsDialog = std::make_unique<SettingsDialog>(main.settings(), paths.ConfigIni);
    windows.progressDialog = std::make_unique<ProgressDialog>();
    windows.pspWindow =
        std::make_unique<PspWindow>(main.settings(), [&main] { main.browseOutputFolder(); });
    windows.codecHelpDialog = std::make_unique<CodecHelpDialog>();
    main.setDialogs(windows.settingsDialog.get(), windows.progressDialog.get(),
                    windows.pspWindow.get(), windows.codecHelpDialog.get());
}

} // namespace

AppWindows CreateAppWindows(const AppPaths& paths) {
    AppWindows windows;
    windows.mainWindow = std::make_unique<MainWindow>(paths);
    CreateDialogs(windows, paths);
    return windows;
}

// The main window is asked onto the screen before the other windows are built: none of them
// can be reached before the event loop runs, and the main window is there that much sooner.
AppWindows StartAppWindows(const AppPaths& paths) {
    PlaceFactoryConfig(paths.ConfigIni, paths.FactoryConfigIni());
    // A run that was killed during a RealMedia row's pre-pass left its file, as big as a
    // video, where nothing else would ever remove it.
    pocketreel::RemoveStaleTemporaries(paths.TempFolder);
    AppWindows windows;
    windows.mainWindow = std::make_unique<MainWindow>(paths);
    windows.mainWindow->show();
    PocketReelApplication::setProgramIcon();
    CreateDialogs(windows, paths);
    return windows;
}
