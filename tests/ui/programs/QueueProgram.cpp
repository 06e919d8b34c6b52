// The program as its main() sets it up, keeping its list in <work>/ConversionList.txt: given
// sources, it adds them and converts them one row at a time into <work>/out/, with the
// front-ends beside it; its Config.ini is <work>/Config.ini. A test ends it from outside
// while a row converts and starts the list again.
//
// Usage: queue_program <program folder> <work folder> <source>...

#include "app/AppWindows.h"
#include "app/MainWindow.h"
#include "app/PocketReelApplication.h"
#include "app/TerminationSignals.h"

#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <program folder> <work folder> <source>...\n", argv[0]);
        return 2;
    }
    const std::string programFolder = argv[1];
    const std::string work = argv[2];
    QStringList sources;
    for (int index = 3; index < argc; ++index)
        sources << QString::fromLocal8Bit(argv[index]);
    int qtArgc = 1;
    PocketReelApplication app(qtArgc, argv);
    TerminationSignals terminationSignals;
    const AppPaths paths{programFolder,  work + "/Config.ini",
                         work + "/out/", work + "/aaa.txt",
                         work,           work + "/ConversionList.txt"};
    const AppWindows windows = CreateAppWindows(paths);
    MainWindow& main = *windows.mainWindow;
    CloseOnTerminationSignals(terminationSignals, main);
    main.setParallelRows(1);
    main.show();
    QTimer::singleShot(0, &main, [&main, sources] {
        main.addFiles(sources);
        main.startConversion();
    });
    PocketReelApplication::exec();
    return 0;
}
