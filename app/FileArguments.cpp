#include "app/FileArguments.h"

#include "app/MainWindow.h"
#include "widgets/ErrorDisplay.h"

#include <QDir>

QStringList FilesFromArguments(const QStringList& arguments, const QString& workingFolder) {
    const QDir folder(workingFolder);
    QStringList files;
    for (const QString& argument : arguments)
        files << QDir::cleanPath(folder.absoluteFilePath(argument));
    return files;
}

void AddFileArguments(MainWindow& window, const QStringList& arguments,
                      const QString& workingFolder) {
    const QStringList files = FilesFromArguments(arguments, workingFolder);
    if (!files.isEmpty())
        RunShowingErrors([&] { window.addFiles(files); });
}
