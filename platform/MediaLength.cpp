#include "MediaLength.h"

#include "SharedLibrary.h"
#include "SourceCheck.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>

namespace pocketreel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kOpenTimeout = std::chrono::seconds(10);
constexpr std::int64_t kUnitsPerSecond = 10'000'000;

// FFmpeg's container library, opened when the first length is read rather than when the
// program starts: it and the codec libraries it pulls in take longer to load than the main
// window takes to build.
struct FormatLibrary {
    decltype(&::avformat_alloc_context) allocContext = nullptr;
    decltype(&::avformat_open_input) openInput = nullptr;
    decltype(&::avformat_find_stream_info) findStreamInfo = nullptr;
    decltype(&::avformat_close_input) closeInput = nullptr;
    decltype(&::av_dict_set) dictSet = nullptr;
    decltype(&::av_dict_free) dictFree = nullptr;
    decltype(&::av_strerror) errorText = nullptr;
    decltype(&::av_log_set_level) logSetLevel = nullptr;

    static const FormatLibrary& Get();
};

std::string LibraryName() {
    return "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);
}

constexpr const char* kNoLengths = "Lengths cannot be read";

template <typename Function> void Bind(void* library, const char* name, Function& function) {
    BindFunction(library, name, function, LibraryName(), kNoLengths);
}

FormatLibrary Load() {
    // libavutil comes with it; its names are found through it.
    void* library = OpenSharedLibrary(LibraryName(), kNoLengths);
    FormatLibrary format;
    Bind(library, "avformat_alloc_context", format.allocContext);
    Bind(library, "avformat_open_input", format.openInput);
    Bind(library, "avformat_find_stream_info", format.findStreamInfo);
    Bind(library, "avformat_close_input", format.closeInput);
    Bind(library, "av_dict_set", format.dictSet);
    Bind(library, "av_dict_free", format.dictFree);
    Bind(library, "av_strerror", format.errorText);
    Bind(library, "av_log_set_level", format.logSetLevel);
    // Its complaints about damaged files would go to the terminal; the reason is ours to give.
    format.logSetLevel(AV_LOG_QUIET);
    return format;
}

const FormatLibrary& FormatLibrary::Get() {
    static const FormatLibrary library = Load();
    return library;
}

struct Interruption {
    const std::function<bool()>* cancelled;
    Clock::time_point deadline;
    bool timedOut = false;
};

int Interrupt(void* opaque) {
    auto* interruption = static_cast<Interruption*>(opaque);
    if (Clock::now() > interruption->deadline) {
        interruption->timedOut = true;
        return 1;
    }
    return (*interruption->cancelled && (*interruption->cancelled)()) ? 1 : 0;
}

std::string ErrorText(const FormatLibrary& format, int error) {
    if (error == AVERROR_INVALIDDATA)
        return "it is not a media file";
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    format.errorText(error, text, sizeof text);
    return std::string("it cannot be played (") + text + ")";
}

// The player takes the demuxers of single pictures for still pictures.
bool IsPictureFormat(std::string_view name) {
    return name == "image2" || (name.size() > 5 && name.substr(name.size() - 5) == "_pipe");
}

std::string WhyNoMovingPicture(const AVFormatContext& context) {
    // A cover picture of a sound file is no video track.
    const bool video = std::any_of(context.streams, context.streams + context.nb_streams,
                                   [](const AVStream* stream) {
                                       return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                                              !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
                                   });
    if (!video)
        return "it has no video track";
    if (IsPictureFormat(context.iformat->name))
        return "it is a still picture, not a video";
    return {};
}

std::int64_t ToUnits(double seconds) {
    return static_cast<std::int64_t>(seconds * static_cast<double>(kUnitsPerSecond) + 0.5);
}

// As the player reads it: the container's length, or else the longest picture or sound
// stream, or else the longest stream of any kind.
std::optional<std::int64_t> LengthOf(const AVFormatContext& context) {
    if (context.duration != AV_NOPTS_VALUE && context.duration > 0)
        return context.duration * (kUnitsPerSecond / AV_TIME_BASE);
    double longest = 0;
    double longestMedia = 0;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& stream = *context.streams[i];
        if (stream.duration == AV_NOPTS_VALUE || stream.duration <= 0)
            continue;
        const double seconds =
            static_cast<double>(stream.duration) * stream.time_base.num / stream.time_base.den;
        longest = std::max(longest, seconds);
        const AVMediaType type = stream.codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO)
            longestMedia = std::max(longestMedia, seconds);
    }
    const double seconds = longestMedia > 0 ? longestMedia : longest;
    if (seconds > 0)
        return ToUnits(seconds);
    if (context.duration == 0)
        return 0;
    return std::nullopt;
}

} // namespace

void LoadMediaLengthLibrary() {
    FormatLibrary::Get();
}

MediaLength ReadMediaLength(const std::string& path, const std::function<bool()>& cancelled) {
    if (std::optional<std::string> reason = WhyNotConvertible(path))
        return {*reason, std::nullopt};
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && info.st_size == 0)
        return {"the file is empty", std::nullopt};

    const FormatLibrary* loaded = nullptr;
    try {
        loaded = &FormatLibrary::Get();
    } catch (const std::exception& error) {
        return {error.what(), std::nullopt};
    }
    const FormatLibrary& format = *loaded;

    Interruption interruption{&cancelled, Clock::now() + kOpenTimeout};
    AVFormatContext* context = format.allocContext();
    if (context == nullptr)
        return {"there is no memory to read it", std::nullopt};
    context->interrupt_callback = {&Interrupt, &interruption};
    AVDictionary* options = nullptr;
    // Only the file itself: a playlist format naming addresses must not reach the network.
    format.dictSet(&options, "protocol_whitelist", "file", 0);
    // "file:" keeps a name with a colon in it from being taken for a protocol. A context
    // that fails to open is freed and set to null; closing null does nothing.
    int error = format.openInput(&context, ("file:" + path).c_str(), nullptr, &options);
    format.dictFree(&options);
    if (error >= 0)
        error = format.findStreamInfo(context, nullptr);

    MediaLength length;
    if (interruption.timedOut)
        length.failure = "it did not open in time";
    else if (error < 0 && cancelled && cancelled())
        length.failure = "its reading was cancelled";
    else if (error < 0)
        length.failure = ErrorText(format, error);
    else if (std::string why = WhyNoMovingPicture(*context); !why.empty())
        length.failure = why;
    else
        length.units = LengthOf(*context);
    format.closeInput(&context);
    return length;
}

} // namespace pocketreel
