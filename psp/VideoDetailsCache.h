#pragma once

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>

// What a transfer list's row shows of its video besides the name: the thumbnail beside it
// and the tooltip (title, length, picture size).
struct VideoRowDetails {
    QIcon thumbnail; // none when the video has no readable .THM
    QString tip;
};

// The details of the listed videos, each read once per version of its file (path, size and
// modification time) on a thread of its own, so that a refresh of the lists never waits for
// a file to be opened, least of all on a slow PSP.
class VideoDetailsCache : public QObject {
    Q_OBJECT

public:
    explicit VideoDetailsCache(QObject* parent = nullptr);
    // Waits for the read under way; reads not begun are dropped.
    ~VideoDetailsCache() override;
    VideoDetailsCache(const VideoDetailsCache&) = delete;
    VideoDetailsCache& operator=(const VideoDetailsCache&) = delete;

    // The details of that version of the video when they have been read; otherwise none,
    // and they are read (once), after which detailsRead() is sent.
    std::optional<VideoRowDetails> find(const std::string& path, std::int64_t size,
                                        std::int64_t modifiedSeconds);

signals:
    void detailsRead();

private:
    using Key = std::tuple<std::string, std::int64_t, std::int64_t>;
    void store(const Key& key, const QImage& thumbnail, const QString& tip);

    QThreadPool m_readers;
    std::map<Key, VideoRowDetails> m_details; // UI thread only, as is m_reading
    std::set<Key> m_reading;
};
