#pragma once

#include "app/AppPaths.h"

#include <memory>

class CodecHelpDialog;
class MainWindow;
class ProgressDialog;
class PspWindow;
class SettingsDialog;

// The program's windows, each created once and living until the program ends. They are
// destroyed in the reverse order of creation, the main window last.
struct AppWindows {
    AppWindows();
    AppWindows(AppWindows&&) noexcept;
    AppWindows& operator=(AppWindows&&) noexcept;
    ~AppWindows();

    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<SettingsDialog> settingsDialog;
    std::unique_ptr<ProgressDialog> progressDialog;
    std::unique_ptr<PspWindow> pspWindow;
    std::unique_ptr<CodecHelpDialog> codecHelpDialog;
};

// Creates the windows in their fixed order: the main window (its start-up runs now), the
// settings dialog, the progress window, the PSP window, the codec help. All but the main
// window stay hidden.
AppWindows CreateAppWindows(const AppPaths& paths);

// The program's start: the factory Config.ini is put in place when there is none, what ended
// runs left in the temporary folder is removed, then the windows are created in the same
// order, the main window shown as soon as it is built.
AppWindows StartAppWindows(const AppPaths& paths);
