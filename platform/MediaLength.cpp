#include "MediaLength.h"

#include "FileDescriptor.h"
#include "MediaFormats.h"
#include "SharedLibrary.h"
#include "SourceCheck.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pocketreel {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kReadTimeout = std::chrono::seconds(10);
constexpr std::int64_t kUnitsPerSecond = 10'000'000;
// What FFmpeg's own file reading buffers.
constexpr int kInputBufferSize = 32 * 1024;

// FFmpeg's container library, opened when the first length is read rather than when the
// program starts: it and the codec libraries it pulls in take longer to load than the main
// window takes to build.
struct FormatLibrary {
    decltype(&::avformat_alloc_context) allocContext = nullptr;
    decltype(&::avformat_open_input) openInput = nullptr;
    decltype(&::avformat_find_stream_info) findStreamInfo = nullptr;
    decltype(&::avformat_close_input) closeInput = nullptr;
    decltype(&::av_probe_input_buffer2) probeInput = nullptr;
    decltype(&::avio_alloc_context) allocInput = nullptr;
    decltype(&::avio_context_free) freeInput = nullptr;
    decltype(&::av_malloc) allocate = nullptr;
    decltype(&::av_free) release = nullptr;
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
    Bind(library, "av_probe_input_buffer2", format.probeInput);
    Bind(library, "avio_alloc_context", format.allocInput);
    Bind(library, "avio_context_free", format.freeInput);
    Bind(library, "av_malloc", format.allocate);
    Bind(library, "av_free", format.release);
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

// What FFmpeg's reading of one file shares with the calls it makes back: the file, the
// caller's cancel and the time limit.
struct Reading {
    int fd = -1;
    const std::function<bool()>* cancelled = nullptr;
    Clock::time_point deadline = Clock::now() + kReadTimeout;
    bool timedOut = false;
    bool openedAnother = false; // a demuxer tried to open a file or address of its own

    bool Interrupted() {
        if (Clock::now() > deadline) {
            timedOut = true;
            return true;
        }
        return cancelled != nullptr && *cancelled && (*cancelled)();
    }
};

int Interrupt(void* opaque) {
    return static_cast<Reading*>(opaque)->Interrupted() ? 1 : 0;
}

// FFmpeg's own file reading asks the interrupt before each read; ours does the same, so the
// time limit covers the opening too.
int ReadPacket(void* opaque, std::uint8_t* buffer, int size) {
    auto* reading = static_cast<Reading*>(opaque);
    if (reading->Interrupted())
        return AVERROR_EXIT;
    for (;;) {
        const ssize_t got = ::read(reading->fd, buffer, static_cast<std::size_t>(size));
        if (got > 0)
            return static_cast<int>(got);
        if (got == 0)
            return AVERROR_EOF;
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
    const int fd = static_cast<Reading*>(opaque)->fd;
    if (whence & AVSEEK_SIZE) {
        struct stat info {};
        return ::fstat(fd, &info) == 0 ? static_cast<std::int64_t>(info.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

// Every other file or address a demuxer asks for: none is ever opened.
int RefuseToOpen(AVFormatContext* context, AVIOContext** /*input*/, const char* /*url*/,
                 int /*flags*/, AVDictionary** /*options*/) {
    static_cast<Reading*>(context->opaque)->openedAnother = true;
    return AVERROR(EPERM);
}

// The descriptor we opened, as FFmpeg reads it: it never opens the path itself.
class FileInput {
public:
    FileInput(const FormatLibrary& format, Reading& reading) : m_format(format) {
        auto* buffer = static_cast<unsigned char*>(format.allocate(kInputBufferSize));
        if (buffer == nullptr)
            return;
        m_input =
            format.allocInput(buffer, kInputBufferSize, 0, &reading, &ReadPacket, nullptr, &Seek);
        if (m_input == nullptr)
            format.release(buffer);
    }
    ~FileInput() {
        if (m_input == nullptr)
            return;
        // FFmpeg may have replaced the buffer by one of its own size meanwhile.
        m_format.release(m_input->buffer);
        m_format.freeInput(&m_input);
    }
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;

    AVIOContext* Get() const { return m_input; }

private:
    const FormatLibrary& m_format;
    AVIOContext* m_input = nullptr;
};

const FormatLibrary* TryLoad(std::string* failure) {
    try {
        return &FormatLibrary::Get();
    } catch (const std::exception& error) {
        if (failure != nullptr)
            *failure = error.what();
        return nullptr;
    }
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
    return name.size() > 5 && name.substr(name.size() - 5) == "_pipe";
}

std::string WhyNoMovingPicture(const AVFormatContext& context) {
    // A cover picture of a sound file is no picture of a video.
    const bool video = std::any_of(context.streams, context.streams + context.nb_streams,
                                   [](const AVStream* stream) {
                                       return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
                                              !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
                                   });
    if (!video)
        return "it has no picture";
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

MediaLength NoVideo(std::string why) {
    return {std::move(why), true, std::nullopt};
}

// Opens the format FFmpeg took the file for, with nothing but the file to read, and reads
// its streams. The failure, when there is one, is the caller's to tell.
MediaLength ReadStreams(const FormatLibrary& format, FileInput& input, Reading& reading,
                        const std::string& url, const AVInputFormat& detected,
                        const std::function<bool()>& cancelled) {
    AVFormatContext* context = format.allocContext();
    if (context == nullptr)
        return {"there is no memory to read it", false, std::nullopt};
    context->pb = input.Get();
    context->interrupt_callback = {&Interrupt, &reading};
    context->opaque = &reading;
    context->io_open = &RefuseToOpen;
    AVDictionary* options = nullptr;
    // Should a demuxer reach for more all the same, the nested one is held to the same list.
    format.dictSet(&options, "format_whitelist", MediaDemuxerList(), 0);
    format.dictSet(&options, "protocol_whitelist", "file", 0);
    // A context that fails to open is freed and set to null; closing null does nothing.
    int error = format.openInput(&context, url.c_str(), &detected, &options);
    format.dictFree(&options);
    if (error >= 0)
        error = format.findStreamInfo(context, nullptr);

    MediaLength length;
    if (reading.timedOut) {
        length.failure = "it did not open in time";
    } else if (reading.openedAnother) {
        length = NoVideo("it is a playlist, not a video file");
    } else if (error < 0 && cancelled && cancelled()) {
        length.failure = "its reading was cancelled";
    } else if (error < 0) {
        length.failure = ErrorText(format, error);
    } else if (std::string why = WhyNoMovingPicture(*context); !why.empty()) {
        length = NoVideo(std::move(why));
    } else {
        length.units = LengthOf(*context);
    }
    format.closeInput(&context); // leaves our input to us
    return length;
}

} // namespace

void LoadMediaLengthLibrary() {
    FormatLibrary::Get();
}

MediaLength ReadMediaLength(const std::string& path, const std::function<bool()>& cancelled) {
    const OpenedSource source = OpenSourceFile(path);
    if (!source.file.Valid())
        return {source.refusal, source.notAFile, std::nullopt};
    struct stat info {};
    if (::fstat(source.file.Get(), &info) == 0 && info.st_size == 0)
        return {"the file is empty", false, std::nullopt};

    std::string unloaded;
    const FormatLibrary* loaded = TryLoad(&unloaded);
    if (loaded == nullptr)
        return {unloaded, false, std::nullopt};
    const FormatLibrary& format = *loaded;

    Reading reading;
    reading.fd = source.file.Get();
    reading.cancelled = &cancelled;
    FileInput input(format, reading);
    if (input.Get() == nullptr)
        return {"there is no memory to read it", false, std::nullopt};
    // "file:" keeps a name with a colon in it from being taken for a protocol by a demuxer
    // that looks at it.
    const std::string url = "file:" + path;
    const AVInputFormat* detected = nullptr;
    const int error = format.probeInput(input.Get(), &detected, url.c_str(), nullptr, 0, 0);
    if (reading.timedOut)
        return {"it did not open in time", false, std::nullopt};
    if (error < 0 && cancelled && cancelled())
        return {"its reading was cancelled", false, std::nullopt};
    if (error < 0 || detected == nullptr)
        return {ErrorText(format, error < 0 ? error : AVERROR_INVALIDDATA), false, std::nullopt};
    if (const std::optional<std::string> why = WhyDemuxerIsRefused(detected->name, path))
        return NoVideo("it " + *why);
    return ReadStreams(format, input, reading, url, *detected, cancelled);
}

std::optional<std::string> WhyFormatIsRefused(const std::string& path) {
    const OpenedSource source = OpenSourceFile(path);
    const FormatLibrary* format = source.file.Valid() ? TryLoad(nullptr) : nullptr;
    if (format == nullptr)
        return std::nullopt;
    Reading reading;
    reading.fd = source.file.Get();
    FileInput input(*format, reading);
    const AVInputFormat* detected = nullptr;
    if (input.Get() == nullptr ||
        format->probeInput(input.Get(), &detected, ("file:" + path).c_str(), nullptr, 0, 0) < 0 ||
        detected == nullptr)
        return std::nullopt;
    return WhyDemuxerIsRefused(detected->name, path);
}

} // namespace pocketreel
