#include "app/Unit1.h"

#include "app/PocketReelApplication.h"

#include "settings/SettingUnit.h"

#include <QPushButton>

void TForm1::ConnectSettingsCommands() {
    connect(spSkinButton1, &QPushButton::clicked, this,
            ShowingErrors(this, &TForm1::spSkinButton1Click));
}

// "Setting...": everything the dialog changes, it changes itself.
void TForm1::spSkinButton1Click() {
    SettingForm->exec();
}
