#include "app/FileArguments.h"

#include "app/MainWindow.h"
#include "widgets/ErrorDisplay.h"

#include <QFile>

#include <filesystem>

std::vector<std::string> FilesFromArguments(const std::vector<std::string>& arguments,
                                            const std::string& workingFolder) {
    std::vector<std::string> files;
    for (const std::string& argument : arguments) {
        const std::filesystem::path named(argument);
        std::string file =
            (named.is_absolute() ? named : std::filesystem::path(workingFolder) / named)
                .lexically_normal()
                .string();
        if (file.size() > 1 && file.ends_with('/'))
            file.pop_back();
        files.push_back(file);
    }
    return files;
}

void AddFileArguments(MainWindow& window, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) {
    const std::vector<std::string> files = FilesFromArguments(arguments, workingFolder);
    if (!files.empty())
        RunShowingErrors([&] { window.addFiles(files); });
}

void AddFileArguments(MainWindow& window, const QStringList& arguments,
                      const QString& workingFolder) {
    std::vector<std::string> bytes;
    for (const QString& argument : arguments)
        bytes.push_back(QFile::encodeName(argument).toStdString());
    AddFileArguments(window, bytes, QFile::encodeName(workingFolder).toStdString());
}
