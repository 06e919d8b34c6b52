// Draws the main window with a loaded preview into a PNG for the README.
// Run by scripts/screenshot.sh under a virtual X display, so it can always be made again.

#include "app/AppPaths.h"
#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv) {
    PocketReelApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: readme_screenshot <output.png> <video>...\n");
        return 2;
    }
    QTemporaryDir programFolder;
    const QString folder = programFolder.path();
    const AppPaths paths{QDir(folder).filePath(QStringLiteral("bin")).toStdString(),
                         QDir(folder).filePath(QStringLiteral("Config.ini")).toStdString(),
                         QDir(folder).filePath(QStringLiteral("Corvane-soft/")).toStdString(),
                         QDir(folder).filePath(QStringLiteral("aaa.txt")).toStdString(),
                         folder.toStdString()};
    QFile::copy(QStringLiteral(":/screenshot/Config.ini"), QString::fromStdString(paths.ConfigIni));
    QFile(QString::fromStdString(paths.ConfigIni))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    AppWindows windows = CreateAppWindows(paths);
    MainWindow& window = *windows.mainWindow;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    window.addFiles(arguments.mid(2));
    QTest::qWait(500); // the preview paints its first frame
    if (!window.grab().save(arguments.at(1)))
        return 1;
    std::printf("%s\n", qPrintable(arguments.at(1)));
    return 0;
}
