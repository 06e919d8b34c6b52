#include "settings/SettingUnit.h"

#include "app/WindowPlacement.h"

#include <QShowEvent>

TSettingForm::TSettingForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SettingForm"));
    setWindowTitle(QStringLiteral("Settings"));
    setFixedSize(333, 419);
    setModal(true);
}

void TSettingForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        CenterOnScreen(this);
}
