#include "MediaFormats.h"

namespace pocketreel {

namespace {

// Every demuxer of the FFmpeg at hand but the playlists, written when the program is built
// (generator/ListMediaDemuxers.cpp).
constexpr const char kMediaDemuxers[] =
#include "MediaDemuxerList.inc"
    ;

bool IsListed(std::string_view names) {
    const std::string_view list = kMediaDemuxers;
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = list.find(',', start);
            if (end == std::string_view::npos)
                end = list.size();
            if (list.substr(start, end - start) == name)
                return true;
            start = end + 1;
        }
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    return false;
}

} // namespace

const char* MediaDemuxerList() {
    return kMediaDemuxers;
}

std::optional<std::string> WhyDemuxerIsRefused(std::string_view demuxer, std::string_view path) {
    // A single picture by its extension: it reads the file again by its name, and a name
    // such as "frame%03d.png" opens every picture of the sequence.
    if (demuxer == "image2" && path.find('%') == std::string_view::npos)
        return "is a still picture, not a video";
    if (IsPlaylistDemuxer(demuxer))
        return "is a playlist, not a video file";
    if (!IsListed(demuxer))
        return "is in a format PocketReel does not read (" + std::string(demuxer) + ")";
    return std::nullopt;
}

} // namespace pocketreel
