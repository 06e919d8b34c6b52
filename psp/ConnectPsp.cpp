#include "psp/ConnectPsp.h"

#include "psp/UsbUnit.h"

#include <QMessageBox>

namespace pocketreel {

void ShowPspNotFoundNote(QWidget* parent) {
    QMessageBox note(QMessageBox::Warning, QStringLiteral("Note"),
                     QStringLiteral("Please confirm you have connected PSP successfully."),
                     QMessageBox::Ok, parent);
    note.setObjectName(QStringLiteral("pspNotFoundNote"));
    note.exec();
}

void ConnectPsp(TUsbForm& usbForm, QWidget* parent) {
    if (!usbForm.DetectPsp()) {
        ShowPspNotFoundNote(parent);
        return;
    }
    usbForm.exec();
}

} // namespace pocketreel
