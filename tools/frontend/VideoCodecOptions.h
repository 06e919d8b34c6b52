#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel::tools {

// The picture codecs of the encode step's "-vcodec".
enum class VideoCodec {
    Xvid, // MPEG-4 Simple Profile, for MP_ROOT/100MNV01
    H264, // AVC that every PSP with firmware 3.30 or later plays, for MP_ROOT/100ANV01
};

// "xvid" or "h264"; throws UsageError for anything else.
VideoCodec ParseVideoCodec(std::string_view option, std::string_view text);

// The most picture bit rate a PSP plays in AVC, in kbit/s.
inline constexpr int kMostAvcVideoKbps = 768;

// ffmpeg's output options for the picture codec: the encoder and its limits, the bit rate
// asked for (as BitRateArgument returns it; none leaves the encoder's own), and at most
// `threads` threads for the encoder (0: the encoder's own choice). For H.264 the bit rate
// is held to kMostAvcVideoKbps.
std::vector<std::string>
VideoCodecArguments(VideoCodec codec, const std::optional<std::string>& bitRate, int threads);

// The options before the source's "-i" that keep its decoding and the picture filters to
// `threads` threads; none for 0.
std::vector<std::string> DecodingThreadArguments(int threads);

// The thread budget the conversion gives this row's encoder (POCKETREEL_ENCODER_THREADS);
// 0 when it gives none or something that is no positive number.
int EncoderThreadsFromEnvironment();

} // namespace pocketreel::tools
