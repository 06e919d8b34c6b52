#include "app/AppWindows.h"

#include "app/CodecHelpDialog.h"
#include "app/FactoryConfig.h"
#include "app/MainWindow.h"
#include "convert/ProgressDialog.h"
#include "psp/PspWindow.h"
#include "settings/SettingsDialog.h"

AppWindows::AppWindows() = default;
AppWindows::AppWindows(AppWindows&&) noexcept = default;
AppWindows& AppWindows::operator=(AppWindows&&) noexcept = default;

AppWindows::~AppWindows() = default;

AppWindows CreateAppWindows(const AppPaths& paths) {
    AppWindows windows;
    windows.mainWindow = std::make_unique<MainWindow>(paths);
    MainWindow& main = *windows.mainWindow;
    windows.settingsDialog = std::make_unique<SettingsDialog>(main.settings(), paths.ConfigIni);
    windows.progressDialog = std::make_unique<ProgressDialog>();
    windows.pspWindow =
        std::make_unique<PspWindow>(main.settings(), [&main] { main.browseOutputFolder(); });
    windows.codecHelpDialog = std::make_unique<CodecHelpDialog>();
    main.setDialogs(windows.settingsDialog.get(), windows.progressDialog.get(),
                    windows.pspWindow.get(), windows.codecHelpDialog.get());
    return windows;
}

AppWindows StartAppWindows(const AppPaths& paths) {
    PlaceFactoryConfig(paths.ConfigIni, paths.FactoryConfigIni());
    return CreateAppWindows(paths);
}
