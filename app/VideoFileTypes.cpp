#include "app/VideoFileTypes.h"

#include <QFileInfo>
#include <QUrl>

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

bool IsVideoFile(const QString& path) {
    const QFileInfo file(path);
    return file.isFile() &&
           kVideoFilters[0].extensions.contains(file.suffix(), Qt::CaseInsensitive);
}

QStringList DroppedVideoFiles(const QMimeData* data) {
    QStringList files;
    if (data == nullptr || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile() && IsVideoFile(url.toLocalFile()))
            files << url.toLocalFile();
    }
    return files;
}
