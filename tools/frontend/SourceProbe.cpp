#include "SourceProbe.h"

#include "ChildProcess.h"
#include "MediaValues.h"

#include <fcntl.h>
#include <sstream>
#include <unistd.h>

namespace pocketreel::tools {

bool IsMpegStream(const std::string& path) {
    unsigned char head[189] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    const ssize_t n = ::read(fd, head, sizeof head);
    ::close(fd);
    if (n >= 4 && head[0] == 0 && head[1] == 0 && head[2] == 1 &&
        (head[3] == 0xBA || head[3] == 0xB3))
        return true; // pack header (program stream) or sequence header (elementary stream)
    return n == static_cast<ssize_t>(sizeof head) && head[0] == 0x47 && head[188] == 0x47;
}

ProbedSource ProbeSource(const std::string& url) {
    ProbedSource probed;
    const ChildResult result =
        RunChild({"ffprobe", "-v", "error", "-show_entries", "format=duration:stream=codec_type",
                  "-of", "default=noprint_wrappers=1", url});
    probed.stoppedBySignal = result.stoppedBySignal;
    if (!result.Succeeded())
        return probed;
    probed.readable = true;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "codec_type=video")
            probed.hasVideo = true;
        else if (line == "codec_type=audio")
            probed.hasAudio = true;
        else if (line.starts_with("duration=")) {
            // "12.345678"; "N/A" when unknown.
            try {
                probed.durationUs = ParseTime("duration", line.substr(9));
            } catch (const std::exception&) {
                probed.durationUs = -1;
            }
        }
    }
    return probed;
}

} // namespace pocketreel::tools
