#include "app/Unit1.h"

#include "app/PocketReelApplication.h"

#include "psp/ConnectPsp.h"
#include "psp/UsbUnit.h"

#include <QToolButton>

void TForm1::ConnectPspCommands() {
    connect(spSkinButton9, &QToolButton::clicked, this,
            ShowingErrors(this, &TForm1::spSkinButton9Click));
}

void TForm1::spSkinButton9Click() {
    pocketreel::ConnectPsp(*UsbForm, this);
}
