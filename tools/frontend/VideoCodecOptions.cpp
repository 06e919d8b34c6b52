#include "VideoCodecOptions.h"

#include "MediaValues.h"
#include "ProcessRunner.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace pocketreel::tools {

namespace {

// bit/s of a bit rate BitRateArgument has let through ("450k", "1M", "96000").
std::int64_t BitsPerSecond(std::string_view text) {
    std::int64_t scale = 1;
    if (!text.empty() && (text.back() == 'k' || text.back() == 'K')) {
        scale = 1000;
        text.remove_suffix(1);
    } else if (!text.empty() && text.back() == 'M') {
        scale = 1000000;
        text.remove_suffix(1);
    }
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value * scale;
}

std::string ThreadCount(int threads) {
    return std::to_string(threads);
}

} // namespace

VideoCodec ParseVideoCodec(std::string_view option, std::string_view text) {
    if (text == "xvid")
        return VideoCodec::Xvid;
    if (text == "h264")
        return VideoCodec::H264;
    ThrowInvalidValue(option, text);
}

std::vector<std::string>
VideoCodecArguments(VideoCodec codec, const std::optional<std::string>& bitRate, int threads) {
    std::vector<std::string> args;
    if (codec == VideoCodec::Xvid) {
        // libxvid's defaults (no B-frames, no qpel, no GMC) keep MPEG-4 Simple Profile.
        args = {"-c:v", "libxvid"};
        if (bitRate)
            args.insert(args.end(), {"-b:v", *bitRate});
    } else {
        // What the PSP's AVC player takes: Main profile at level 3.0 in 4:2:0, at most two
        // reference frames and one B-frame between them, no weighted prediction of P-frames,
        // one slice a picture.
        args = {"-c:v",  "libx264", "-profile:v", "main", "-level:v", "3.0",  "-pix_fmt", "yuv420p",
                "-refs", "2",       "-bf",        "1",    "-weightp", "none", "-slices",  "1"};
        const std::string most = std::to_string(kMostAvcVideoKbps) + "k";
        const bool withinMost =
            bitRate && BitsPerSecond(*bitRate) <= std::int64_t{kMostAvcVideoKbps} * 1000;
        args.insert(args.end(), {"-b:v", withinMost ? *bitRate : most});
        // Nor does any second of it go above.
        args.insert(args.end(), {"-maxrate", most, "-bufsize", most});
    }
    if (threads > 0)
        args.insert(args.end(), {"-threads", ThreadCount(threads)});
    return args;
}

std::vector<std::string> DecodingThreadArguments(int threads) {
    if (threads <= 0)
        return {};
    return {"-threads", ThreadCount(threads), "-filter_threads", ThreadCount(threads)};
}

int EncoderThreadsFromEnvironment() {
    const char* value = std::getenv(kEncoderThreadsVariable);
    if (!value)
        return 0;
    const std::string_view text(value);
    int threads = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), threads);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return std::max(threads, 0);
}

} // namespace pocketreel::tools
