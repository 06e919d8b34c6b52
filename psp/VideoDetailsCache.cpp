#include "psp/VideoDetailsCache.h"

#include "MovieBox.h"
#include "Paths.h"
#include "PspVideoFacts.h"
#include "widgets/PlainText.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

namespace {

// The rows' thumbnails keep the .THM's 4:3 at the height of a row with a little air.
constexpr QSize kThumbnailSize{32, 24};
// The listed folders of a session seldom hold more; beyond it the oldest are read again.
constexpr std::size_t kMostRemembered = 4096;

QImage ReadThumbnail(const std::string& videoPath) {
    QImageReader reader(QString::fromStdString(pocketreel::ReplaceExtension(videoPath, ".THM")),
                        "jpeg");
    reader.setScaledSize(kThumbnailSize);
    return reader.read();
}

QString ReadTip(const std::string& videoPath) {
    const std::optional<std::string> movie = pocketreel::ReadMovieBox(videoPath);
    if (!movie)
        return {};
    // The title is whatever the file says.
    return PlainTextTip(QString::fromStdString(
        pocketreel::PspVideoFactsText(pocketreel::ReadPspVideoFacts(*movie))));
}

} // namespace

VideoDetailsCache::VideoDetailsCache(QObject* parent) : QObject(parent) {
    // One file at a time: the files are small reads, and a PSP's drive serves one at a time.
    m_readers.setMaxThreadCount(1);
}

VideoDetailsCache::~VideoDetailsCache() {
    m_readers.clear();
    m_readers.waitForDone();
}

std::optional<VideoRowDetails> VideoDetailsCache::find(const std::string& path, std::int64_t size,
                                                       std::int64_t modifiedSeconds) {
    const Key key{path, size, modifiedSeconds};
    if (const auto found = m_details.find(key); found != m_details.end())
        return found->second;
    if (m_reading.insert(key).second) {
        m_readers.start([this, key] {
            const QImage thumbnail = ReadThumbnail(std::get<0>(key));
            const QString tip = ReadTip(std::get<0>(key));
            // Delivered on the UI thread; dropped should the cache be gone by then.
            QMetaObject::invokeMethod(
                this, [this, key, thumbnail, tip] { store(key, thumbnail, tip); },
                Qt::QueuedConnection);
        });
    }
    return std::nullopt;
}

void VideoDetailsCache::store(const Key& key, const QImage& thumbnail, const QString& tip) {
    m_reading.erase(key);
    if (m_details.size() >= kMostRemembered)
        m_details.clear();
    VideoRowDetails details;
    if (!thumbnail.isNull())
        details.thumbnail = QIcon(QPixmap::fromImage(thumbnail));
    details.tip = tip;
    m_details.emplace(key, std::move(details));
    emit detailsRead();
}
