#include "app/VideoFileTypes.h"

#include "core/NaturalOrder.h"
#include "platform/FolderEntries.h"

#include <QUrl>

#include <algorithm>
#include <sys/stat.h>

namespace {

struct VideoFilter {
    QString name;
    QStringList extensions;
};

// The first entry names every extension the program converts; a drop takes the same files.
const VideoFilter kVideoFilters[] = {
    {QStringLiteral("All Supported Vdeo Format"),
     {QStringLiteral("avi"), QStringLiteral("mpeg"), QStringLiteral("mpg"), QStringLiteral("asf"),
      QStringLiteral("mov"), QStringLiteral("wmv"), QStringLiteral("rmvb"), QStringLiteral("rm")}},
    {QStringLiteral("AVI"), {QStringLiteral("avi")}},
    {QStringLiteral("MPEG"), {QStringLiteral("mpeg")}},
    {QStringLiteral("MPG"), {QStringLiteral("mpg")}},
    {QStringLiteral("ASF"), {QStringLiteral("asf")}},
    {QStringLiteral("MOV"), {QStringLiteral("mov")}},
    {QStringLiteral("WMV"), {QStringLiteral("wmv")}},
    {QStringLiteral("Real"), {QStringLiteral("rmvb"), QStringLiteral("rm")}},
};

} // namespace

QStringList VideoNameFilters() {
    QStringList filters;
    for (const VideoFilter& filter : kVideoFilters) {
        QStringList patterns;
        for (const QString& extension : filter.extensions)
            patterns << QStringLiteral("*.") + extension;
        filters << filter.name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

bool HasVideoExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos)
        return false;
    const QString extension = QString::fromUtf8(name.substr(dot + 1));
    return kVideoFilters[0].extensions.contains(extension, Qt::CaseInsensitive);
}

std::vector<std::string> ExpandVideoFolders(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            files.push_back(path);
            continue;
        }
        std::vector<std::string> names;
        for (const pocketreel::FolderEntry& entry :
             pocketreel::ReadFolderEntries(path, HasVideoExtension)) {
            if (entry.IsRegularFile)
                names.push_back(entry.Name);
        }
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return pocketreel::NaturalLess(a, b);
        });
        const std::string folder = path.ends_with('/') ? path : path + '/';
        for (const std::string& name : names)
            files.push_back(folder + name);
    }
    return files;
}

std::vector<std::string> DroppedVideoPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (data == nullptr || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            continue;
        // The encoded path keeps a name's bytes: a byte that is no UTF-8 stays "%FC" there,
        // where the decoded path would have lost it.
        const std::string path =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode) || (S_ISREG(info.st_mode) && HasVideoExtension(path)))
            paths.push_back(path);
    }
    return paths;
}
