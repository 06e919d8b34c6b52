#pragma once

#include "PictureFilters.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel::tools {

// The first bytes of a file, enough to tell the kinds below (fewer when the file is shorter,
// none when it cannot be read or is no regular file).
std::string SourceHead(const std::string& path);

// The options that come before the source's "-i" in every ffmpeg and ffprobe run: the source
// is read as the file it is and through no other, so a playlist (or anything else that names
// further files or addresses) fails at once instead of being followed. "-format_whitelist"
// names every demuxer but the playlists (MediaFormats.h), "-protocol_whitelist file" keeps
// everything away from the network.
std::vector<std::string> SourceInputLimits();

// An MPEG program, transport or elementary video stream, told by its first bytes. Seeking
// by time in these lands near, not at, the wanted frame, so the front-ends seek in two parts.
bool IsMpegStream(std::string_view head);

// Whether ffmpeg may turn the picture of the file at path, which begins with head, by a
// display matrix before the filters see it. Only MP4 and QuickTime files carry one: such a
// file may when its movie asks for any transform, or when it looks like one but its movie box
// cannot be read.
bool MayBeTurned(const std::string& path, std::string_view head);

struct ProbedSource {
    bool readable = false; // ffprobe could open it as media
    bool hasVideo = false;
    bool hasPicture = false; // a video stream that is not a cover image
    bool hasAudio = false;
    std::int64_t durationUs = -1; // -1 when unknown
    PictureFacts picture;         // of the picture the front-ends convert, its fields as named
    int stoppedBySignal = 0;      // a termination signal arrived while probing
};

// Asks ffprobe, once, about a media file (url: "file:/..."), within SourceInputLimits.
ProbedSource ProbeSource(const std::string& url);

// What ffprobe's report ("-of flat": format.duration=..., streams.stream.<n>.<key>=...,
// frames.frame.<n>.<key>=...) says about the source. The picture is the first video stream
// that is not a cover image (the one "-map 0:V:0" takes). It is interlaced when its field
// order says so (tt, bb, tb, bt) or, when the order is unknown, as DV leaves it, when its
// first decoded frame is flagged interlaced; progressive otherwise.
ProbedSource ReadProbeReport(std::string_view report);

} // namespace pocketreel::tools
