#include "app/FileNameBytes.h"

#include "platform/FolderEntries.h"
#include "platform/Folders.h"

#include <QFile>

std::string FileNameBytes(const QString& path) {
    const std::string encoded = QFile::encodeName(path).toStdString();
    if (!encoded.starts_with('/') || pocketreel::EntryExists(encoded))
        return encoded;
    std::string resolved; // empty: the root
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        std::string name = QFile::encodeName(part).toStdString();
        if (!pocketreel::EntryExists(resolved + "/" + name)) {
            const std::vector<pocketreel::FolderEntry> same = pocketreel::ReadFolderEntries(
                resolved.empty() ? std::string("/") : resolved, [&part](std::string_view entry) {
                    return QFile::decodeName(QByteArray(
                               entry.data(), static_cast<qsizetype>(entry.size()))) == part;
                });
            if (same.size() != 1)
                return encoded;
            name = same.front().Name;
        }
        resolved += "/" + name;
    }
    return resolved;
}
