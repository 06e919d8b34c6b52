#include "psp/ConnectPsp.h"

#include "psp/PspWindow.h"

#include <QMessageBox>

namespace pocketreel {

void ShowPspNotFoundNote(QWidget* parent) {
    QMessageBox note(QMessageBox::Warning, QStringLiteral("Note"),
                     QStringLiteral("Please confirm you have connected PSP successfully."),
                     QMessageBox::Ok, parent);
    note.setObjectName(QStringLiteral("pspNotFoundNote"));
    note.setTextFormat(Qt::PlainText);
    note.exec();
}

void ConnectPsp(PspWindow& pspWindow, QWidget* parent) {
    if (!pspWindow.detectPsp()) {
        ShowPspNotFoundNote(parent);
        return;
    }
    pspWindow.exec();
}

} // namespace pocketreel
