#include "widgets/ErrorDisplay.h"

#include <QMessageBox>

namespace {

void ShowExceptionText(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("PocketReel"), text, QMessageBox::Ok);
    // An error's text may quote a file's name or a tool's words: never markup.
    box.setTextFormat(Qt::PlainText);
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
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
