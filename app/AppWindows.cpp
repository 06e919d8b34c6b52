#include "app/AppWindows.h"

#include "app/ErrorUnit.h"
#include "app/FactoryConfig.h"
#include "app/Unit1.h"
#include "convert/OutputUnit.h"
#include "psp/UsbUnit.h"
#include "settings/SettingUnit.h"

AppWindows::AppWindows() = default;
AppWindows::AppWindows(AppWindows&&) noexcept = default;
AppWindows& AppWindows::operator=(AppWindows&&) noexcept = default;

AppWindows::~AppWindows() = default;

AppWindows CreateAppWindows(const AppPaths& paths) {
    AppWindows windows;
    windows.Form1 = std::make_unique<TForm1>(paths);
    windows.SettingForm = std::make_unique<TSettingForm>();
    windows.OutputForm = std::make_unique<TOutputForm>();
    TForm1& form1 = *windows.Form1;
    windows.UsbForm =
        std::make_unique<TUsbForm>(form1.Settings(), [&form1] { form1.spSkinButton2Click(); });
    windows.ErrorForm = std::make_unique<TErrorForm>();

    form1.SettingForm = windows.SettingForm.get();
    windows.SettingForm->MainForm = &form1;
    form1.OutputForm = windows.OutputForm.get();
    windows.OutputForm->MainForm = &form1;
    form1.UsbForm = windows.UsbForm.get();
    form1.ErrorForm = windows.ErrorForm.get();
    return windows;
}

AppWindows StartAppWindows(const AppPaths& paths) {
    PlaceFactoryConfig(paths.ConfigIni);
    return CreateAppWindows(paths);
}
