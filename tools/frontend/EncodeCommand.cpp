#include "EncodeCommand.h"

#include "CommandLine.h"
#include "MediaValues.h"
#include "PictureFilters.h"
#include "VideoCodecOptions.h"

#include <array>

namespace pocketreel::tools {

namespace {

enum Step : unsigned { kEncode = 1, kThumbnail = 2, kBoth = kEncode | kThumbnail };

struct EncodeOption {
    std::string_view name;
    bool takesValue;
    unsigned steps;
};

// Every option the command lines give msavcoder.exe, and the steps it belongs to.
constexpr std::array kOptions = {
    EncodeOption{"-i", true, kBoth},            // the source
    EncodeOption{"-y", false, kBoth},           // accepted; nothing is ever written over
    EncodeOption{"-f", true, kBoth},            // psp or image2
    EncodeOption{"-ss", true, kBoth},           // begin time
    EncodeOption{"-s", true, kBoth},            // picture size, "WxH" or "W:H"
    EncodeOption{"-vcodec", true, kEncode},     // xvid or h264
    EncodeOption{"-vsync", true, kEncode},      // "-async", as old ffmpeg read it
    EncodeOption{"-aspect", true, kEncode},     // 16:9
    EncodeOption{"-t", true, kEncode},          // duration
    EncodeOption{"-r", true, kEncode},          // frame rate
    EncodeOption{"-ac", true, kEncode},         // channels
    EncodeOption{"-b", true, kEncode},          // video bit rate
    EncodeOption{"-ab", true, kEncode},         // audio bit rate
    EncodeOption{"-vol", true, kEncode},        // volume in percent
    EncodeOption{"-title", true, kEncode},      // title
    EncodeOption{"-ar", true, kEncode},         // sample rate
    EncodeOption{"-acodec", true, kEncode},     // aac
    EncodeOption{"-vframes", true, kThumbnail}, // 1
    EncodeOption{"-an", false, kThumbnail},     // no sound
};

constexpr auto kSpecs = [] {
    std::array<OptionSpec, kOptions.size()> specs{};
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        specs[i] = {kOptions[i].name, kOptions[i].takesValue};
    return specs;
}();

std::optional<std::int64_t> OptionalTime(const ParsedOptions& options, std::string_view name) {
    if (const auto value = options.Find(name))
        return ParseTime(name, *value);
    return std::nullopt;
}

// The encode step: "-f psp".
struct EncodeSettings {
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> duration;
    std::optional<FrameSize> size;
    std::optional<std::string> rate, aspect, videoBitRate, audioBitRate, title;
    std::optional<int> channels, sampleRate, volume;
    VideoCodec codec = VideoCodec::Xvid;
    int threads = 0; // the row's thread budget; 0 leaves it to ffmpeg
};

EncodeSettings ReadEncodeSettings(const ParsedOptions& options) {
    EncodeSettings s;
    if (const auto v = options.Find("-vcodec"))
        s.codec = ParseVideoCodec("-vcodec", *v);
    s.threads = EncoderThreadsFromEnvironment();
    if (const auto v = options.Find("-acodec"))
        RequireValue("-acodec", *v, {"aac"});
    // Old ffmpeg read "-async" as the value of -vsync; the command lines rely on that.
    if (const auto v = options.Find("-vsync"))
        RequireValue("-vsync", *v, {"-async"});
    s.start = OptionalTime(options, "-ss");
    s.duration = OptionalTime(options, "-t");
    if (const auto v = options.Find("-s"))
        s.size = ParseFrameSize("-s", *v);
    if (const auto v = options.Find("-r"))
        s.rate = FrameRateArgument("-r", *v);
    if (const auto v = options.Find("-aspect"))
        s.aspect = AspectArgument("-aspect", *v);
    if (const auto v = options.Find("-b"))
        s.videoBitRate = BitRateArgument("-b", *v);
    if (const auto v = options.Find("-ab"))
        s.audioBitRate = BitRateArgument("-ab", *v);
    if (const auto v = options.Find("-ac"))
        s.channels = ParseInteger("-ac", *v, 1, 2);
    if (const auto v = options.Find("-ar"))
        s.sampleRate = ParseInteger("-ar", *v, 8000, 96000);
    if (const auto v = options.Find("-vol"))
        s.volume = ParseInteger("-vol", *v, 0, 100000);
    s.title = options.Find("-title");
    return s;
}

void Append(std::vector<std::string>& args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
}

void AppendAll(std::vector<std::string>& args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
}

// The whole frame as the player shows it: the aspect asked for, or square pixels.
Ratio ShownAspect(const EncodeSettings& s) {
    if (s.aspect)
        return ParseAspect("-aspect", *s.aspect);
    return s.size ? Ratio{s.size->width, s.size->height} : Ratio{};
}

std::vector<std::string> EncodeArguments(const EncodeSettings& s, const SourceFacts& source,
                                         const std::string& outputUrl) {
    const SeekArguments seek = SeekTo(s.start, source.mpegStream);
    const int sampleRate = s.sampleRate.value_or(24000);
    std::vector<std::string> args = DecodingThreadArguments(s.threads);
    AppendAll(args, seek.beforeInput);
    Append(args, {"-i", source.url});
    // The sound is cut after the input is entered (by the seek after "-i"), so it has to
    // reach that much further.
    const std::optional<std::int64_t> soundLength = SoundLength(source, s.start, seek);
    if (source.silent)
        AppendAll(args, SilenceInput(sampleRate, s.channels.value_or(2), soundLength.value_or(-1)));
    AppendAll(args, seek.afterInput);
    if (s.duration)
        Append(args, {"-t", SecondsText(*s.duration)});
    // The first picture (not a cover image) and the first sound track.
    Append(args, {"-map", "0:V:0", "-map", source.silent ? "1:a:0" : "0:a:0"});
    if (const auto picture = PictureFilters(source.picture, s.size, ShownAspect(s));
        !picture.empty())
        Append(args, {"-vf", JoinedFilters(picture)});
    AppendAll(args, VideoCodecArguments(s.codec, s.videoBitRate, s.threads));
    Append(args, {"-fps_mode", "cfr"});
    if (s.rate)
        Append(args, {"-r", *s.rate});
    if (s.aspect)
        Append(args, {"-aspect", *s.aspect});
    Append(args, {"-c:a", "aac", "-ar", std::to_string(sampleRate)});
    if (s.channels)
        Append(args, {"-ac", std::to_string(*s.channels)});
    if (s.audioBitRate)
        Append(args, {"-b:a", *s.audioBitRate});
    std::vector<std::string> audioFilters;
    // -vol is a percentage; 100 leaves the sound as it is.
    if (s.volume && *s.volume != 100)
        audioFilters.push_back("volume=" + std::to_string(*s.volume) + "/100");
    // Generated silence is as long as it needs to be already.
    if (!source.silent)
        audioFilters.push_back(PadSound(soundLength));
    if (!audioFilters.empty())
        Append(args, {"-af", JoinedFilters(audioFilters)});
    if (s.title)
        Append(args, {"-metadata", "title=" + *s.title});
    Append(args, {"-abort_on", "empty_output_stream", "-f", "psp", "-y", outputUrl});
    return args;
}

// The thumbnail step: "-f image2 -vframes 1".
struct ThumbnailSettings {
    std::optional<std::int64_t> start;
    std::optional<FrameSize> size;
};

ThumbnailSettings ReadThumbnailSettings(const ParsedOptions& options) {
    ThumbnailSettings s;
    if (const auto v = options.Find("-vframes"))
        RequireValue("-vframes", *v, {"1"});
    s.start = OptionalTime(options, "-ss");
    if (const auto v = options.Find("-s"))
        s.size = ParseFrameSize("-s", *v);
    return s;
}

std::vector<std::string> ThumbnailArguments(const ThumbnailSettings& s, const SourceFacts& source,
                                            const std::string& outputUrl) {
    const SeekArguments seek = SeekTo(s.start, source.mpegStream);
    std::vector<std::string> args = seek.beforeInput;
    Append(args, {"-i", source.url});
    AppendAll(args, seek.afterInput);
    Append(args, {"-map", "0:V:0", "-frames:v", "1", "-an"});
    // Square pixels: the frame is exactly the size asked for, and shown as such.
    std::vector<std::string> filters = PictureFilters(
        source.picture, s.size, s.size ? Ratio{s.size->width, s.size->height} : Ratio{});
    filters.push_back("setsar=1");
    // One baseline JPEG; -update 1 writes the name as it is (no "%d" pattern).
    Append(args, {"-vf", JoinedFilters(filters), "-c:v", "mjpeg", "-pix_fmt", "yuvj420p", "-update",
                  "1", "-abort_on", "empty_output_stream", "-f", "image2", "-y", outputUrl});
    return args;
}

} // namespace

FfmpegJob ParseEncodeCommand(std::span<const std::string> args) {
    const ParsedOptions options = ParseOptions(args, kSpecs);
    const auto format = options.Find("-f");
    if (!format)
        throw UsageError("missing option -f (psp or image2)");
    RequireValue("-f", *format, {"psp", "image2"});
    const unsigned step = *format == "psp" ? kEncode : kThumbnail;
    for (const std::string& name : options.Names()) {
        for (const EncodeOption& option : kOptions) {
            if (option.name == name && !(option.steps & step))
                throw UsageError("option " + name + " does not apply to -f " + *format);
        }
    }
    FfmpegJob job;
    if (step == kEncode) {
        const EncodeSettings settings = ReadEncodeSettings(options);
        job.needsAudio = true;
        job.needsLength = true;
        job.startUs = settings.start;
        job.spanUs = settings.duration;
        job.arguments = [s = settings](const SourceFacts& source, const std::string& outputUrl) {
            return EncodeArguments(s, source, outputUrl);
        };
    } else {
        job.arguments = [s = ReadThumbnailSettings(options)](const SourceFacts& source,
                                                             const std::string& outputUrl) {
            return ThumbnailArguments(s, source, outputUrl);
        };
    }
    const auto input = options.Find("-i");
    if (!input)
        throw UsageError("missing option -i");
    if (options.Positionals().empty())
        throw UsageError("missing output file");
    if (options.Positionals().size() > 1)
        throw UsageError("unexpected argument " + options.Positionals()[1]);
    job.input = *input;
    job.output = options.Positionals().front();
    // The video and its thumbnail are never written over, whatever -y says: an earlier
    // conversion of the same name stays, and the step fails saying so.
    job.replaceTarget = false;
    return job;
}

} // namespace pocketreel::tools
