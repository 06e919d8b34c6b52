#include "app/PocketReelApplication.h"

#include "platform/qt/FilterGraph.h"
#include "widgets/ErrorDisplay.h"
#include "widgets/Pictures.h"

#include <QFile>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QStyleFactory>

#include <exception>

namespace {

void ApplySkin(QApplication& app) {
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The window layouts are laid out in pixels for a compact 11-pixel face.
    QFont font = QApplication::font();
    font.setPixelSize(11);
    QApplication::setFont(font);
    QFile sheet(QStringLiteral(":/app/Skin.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromUtf8(sheet.readAll()));
}

} // namespace

PocketReelApplication::PocketReelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("PocketReel"));
    setDesktopFileName(QStringLiteral(POCKETREEL_APP_ID));
    pocketreel::UseCNumericLocale();
    ApplySkin(*this);
}

// The program's own pictures: looking the icon up in the desktop's theme would read the
// theme's folders at every start.
void PocketReelApplication::setProgramIcon() {
    QIcon icon;
    for (const QString& picture :
         {QStringLiteral(":/app/icon-48.png"), QStringLiteral(":/app/icon-128.png")})
        icon.addPixmap(QPixmap::fromImage(ReadPicture(picture)));
    setWindowIcon(icon);
}

bool PocketReelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowUnknownException();
    }
    return false;
}
