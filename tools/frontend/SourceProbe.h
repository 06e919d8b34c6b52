#pragma once

#include <cstdint>
#include <string>

namespace pocketreel::tools {

// An MPEG program, transport or elementary video stream, told by its first bytes. Seeking
// by time in these lands near, not at, the wanted frame, so the front-ends seek in two parts.
bool IsMpegStream(const std::string& path);

struct ProbedSource {
    bool readable = false; // ffprobe could open it as media
    bool hasVideo = false;
    bool hasAudio = false;
    std::int64_t durationUs = -1; // -1 when unknown
    int stoppedBySignal = 0;      // a termination signal arrived while probing
};

// Asks ffprobe about a media file (url: "file:/...").
ProbedSource ProbeSource(const std::string& url);

} // namespace pocketreel::tools
