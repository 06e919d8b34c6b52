#include "widgets/ErrorDisplay.h"

#include <QMessageBox>

namespace {

void ShowExceptionText(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("PocketReel"), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

void ShowException(const std::exception& error) {
    ShowExceptionText(QString::fromUtf8(error.what()));
}

void ShowUnknownException() {
    ShowExceptionText(QString());
}

void ShowErrorMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok, parent);
    box.exec();
}
