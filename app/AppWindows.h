#pragma once

#include "app/AppPaths.h"

#include <memory>

class TErrorForm;
class TForm1;
class TOutputForm;
class TSettingForm;
class TUsbForm;

// The program's windows, each created once and living until the program ends. They are
// destroyed in the reverse order of creation, the main window last.
struct AppWindows {
    AppWindows();
    AppWindows(AppWindows&&) noexcept;
    AppWindows& operator=(AppWindows&&) noexcept;
    ~AppWindows();

    std::unique_ptr<TForm1> Form1;
    std::unique_ptr<TSettingForm> SettingForm;
    std::unique_ptr<TOutputForm> OutputForm;
    std::unique_ptr<TUsbForm> UsbForm;
    std::unique_ptr<TErrorForm> ErrorForm;
};

// Creates the windows in their fixed order: Form1 (its start-up runs now), SettingForm,
// OutputForm, UsbForm, ErrorForm. All but Form1 stay hidden.
AppWindows CreateAppWindows(const AppPaths& paths);

// The program's start: the factory Config.ini is put in place when there is none, then the
// windows are created.
AppWindows StartAppWindows(const AppPaths& paths);
