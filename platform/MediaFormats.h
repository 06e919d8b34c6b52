#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace pocketreel {

// FFmpeg's demuxers that read other files or addresses than the one they are given:
// playlists (ffconcat, HLS, DASH, IMF), session descriptions that name network streams,
// numbered picture sequences, a subtitle index that opens the file beside it, scripts. A
// source read through one of them could make the program read itself without end, or wait
// for ever on a named pipe it names.
inline constexpr std::string_view kPlaylistDemuxers[] = {
    "concat", "hls",    "dash",   "webm_dash_manifest", "imf",         "sdp",      "rtp", "rtsp",
    "sap",    "image2", "vobsub", "avisynth",           "vapoursynth", "dvdvideo",
};

// Whether a demuxer, by its name (one or several, as "mov,mp4,m4a"), is one of them.
constexpr bool IsPlaylistDemuxer(std::string_view names) {
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        if (std::find(std::begin(kPlaylistDemuxers), std::end(kPlaylistDemuxers), name) !=
            std::end(kPlaylistDemuxers))
            return true;
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    return false;
}

// The demuxers FFmpeg may read a source with, comma-separated as its format_whitelist option
// takes them: every one of the FFmpeg the program was built with but the playlists above.
// A demuxer that FFmpeg gained since is refused until the program is built again with it.
const char* MediaDemuxerList();

// Why a file that FFmpeg takes for the format named demuxer is not read, as the end of a
// sentence about the file ("is a playlist, not a video file"); nothing when it may be read.
// path is the file's name: a picture's name holding a number pattern stands for a sequence.
std::optional<std::string> WhyDemuxerIsRefused(std::string_view demuxer, std::string_view path);

} // namespace pocketreel
