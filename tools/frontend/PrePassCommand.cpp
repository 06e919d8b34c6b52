#include "PrePassCommand.h"

#include "CommandLine.h"
#include "MediaValues.h"
#include "PictureFilters.h"

#include <array>

namespace pocketreel::tools {

namespace {

constexpr std::array<OptionSpec, 11> kOptions = {{
    {"-vf", true},
    {"-ss", true},
    {"-endpos", true},
    {"-ofps", true},
    {"-srate", true},
    {"-oac", true},
    {"-lameopts", true},
    {"-ovc", true},
    {"-ffourcc", true},
    {"-lavcopts", true},
    {"-o", true},
}};

struct PrePassSettings {
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> duration;
    std::optional<FrameSize> size;
    std::optional<std::string> rate;
    std::optional<int> sampleRate;
    std::optional<std::string> fourcc;
    // -lameopts
    int lameMode = 1; // MEncoder's default: joint stereo
    int lameBitRate = 128;
    // -lavcopts
    bool highQuality = false;
    std::string videoBitRate = "800000"; // MEncoder's default, 800 kbit/s
};

// MEncoder sub-options: "key=value:flag:key=value".
std::vector<std::pair<std::string, std::string>> SubOptions(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> result;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(':', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view item = text.substr(start, end - start);
        const std::size_t equals = item.find('=');
        result.emplace_back(item.substr(0, equals),
                            equals == std::string_view::npos ? "" : item.substr(equals + 1));
        start = end + 1;
    }
    return result;
}

[[noreturn]] void ThrowUnknownSubOption(std::string_view option, std::string_view key) {
    throw UsageError("unknown " + std::string(option) + " suboption '" + std::string(key) + "'");
}

void ReadLameOptions(std::string_view text, PrePassSettings& s) {
    for (const auto& [key, value] : SubOptions(text)) {
        if (key == "mode")
            s.lameMode = ParseInteger("-lameopts mode", value, 0, 3);
        else if (key == "br")
            s.lameBitRate = ParseInteger("-lameopts br", value, 8, 320);
        else if (key != "cbr" || !value.empty())
            ThrowUnknownSubOption("-lameopts", key);
    }
}

void ReadLavcOptions(std::string_view text, PrePassSettings& s) {
    for (const auto& [key, value] : SubOptions(text)) {
        if (key == "vcodec") {
            RequireValue("-lavcopts vcodec", value, {"mpeg4"});
        } else if (key == "vhq" && value.empty()) {
            s.highQuality = true;
        } else if (key == "vbitrate") {
            // kbit/s up to 16000, bit/s above (MEncoder's rule).
            const int rate = ParseInteger("-lavcopts vbitrate", value, 4, 24'000'000);
            s.videoBitRate = rate > 16000 ? std::to_string(rate) : std::to_string(rate) + "k";
        } else {
            ThrowUnknownSubOption("-lavcopts", key);
        }
    }
}

PrePassSettings ReadSettings(const ParsedOptions& options) {
    PrePassSettings s;
    if (const auto v = options.Find("-vf")) {
        if (!v->starts_with("scale="))
            ThrowInvalidValue("-vf", *v);
        s.size = ParseFrameSize("-vf", v->substr(6));
    }
    if (const auto v = options.Find("-ss"))
        s.start = ParseTime("-ss", *v);
    if (const auto v = options.Find("-endpos"))
        s.duration = ParseTime("-endpos", *v);
    if (const auto v = options.Find("-ofps"))
        s.rate = FrameRateArgument("-ofps", *v);
    if (const auto v = options.Find("-srate"))
        s.sampleRate = ParseInteger("-srate", *v, 8000, 48000);
    if (const auto v = options.Find("-oac"))
        RequireValue("-oac", *v, {"mp3lame"});
    if (const auto v = options.Find("-ovc"))
        RequireValue("-ovc", *v, {"lavc"});
    if (const auto v = options.Find("-ffourcc")) {
        if (v->size() != 4)
            ThrowInvalidValue("-ffourcc", *v);
        s.fourcc = *v;
    }
    if (const auto v = options.Find("-lameopts"))
        ReadLameOptions(*v, s);
    if (const auto v = options.Find("-lavcopts"))
        ReadLavcOptions(*v, s);
    return s;
}

std::vector<std::string> PrePassArguments(const PrePassSettings& s, const SourceFacts& source,
                                          const std::string& outputUrl) {
    const SeekArguments seek = SeekTo(s.start, source.mpegStream);
    std::vector<std::string> args = seek.beforeInput;
    args.insert(args.end(), {"-i", source.url});
    args.insert(args.end(), seek.afterInput.begin(), seek.afterInput.end());
    if (s.duration)
        args.insert(args.end(), {"-t", SecondsText(*s.duration)});
    // The picture, and the sound when there is one (an AVI file needs none).
    args.insert(args.end(), {"-map", "0:V:0", "-map", "0:a:0?"});
    if (const auto picture = IntermediatePictureFilters(source.picture, s.size); !picture.empty())
        args.insert(args.end(), {"-vf", JoinedFilters(picture)});
    if (s.rate)
        args.insert(args.end(), {"-r", *s.rate, "-fps_mode", "cfr"});
    args.insert(args.end(), {"-c:v", "mpeg4", "-b:v", s.videoBitRate});
    if (s.highQuality)
        args.insert(args.end(), {"-mbd", "rd"});
    if (s.fourcc)
        args.insert(args.end(), {"-vtag", *s.fourcc});
    // LAME modes: 0 stereo, 1 joint stereo, 2 dual channel (stereo here), 3 mono.
    args.insert(args.end(),
                {"-c:a", "libmp3lame", "-b:a", std::to_string(s.lameBitRate) + "k", "-ac",
                 s.lameMode == 3 ? "1" : "2", "-joint_stereo", s.lameMode == 1 ? "1" : "0"});
    if (s.sampleRate)
        args.insert(args.end(), {"-ar", std::to_string(*s.sampleRate)});
    // Applies only when the source has a sound track.
    args.insert(args.end(), {"-af", PadSound(SoundLength(source, s.start, seek))});
    args.insert(args.end(), {"-abort_on", "empty_output_stream", "-f", "avi", "-y", outputUrl});
    return args;
}

} // namespace

FfmpegJob ParsePrePassCommand(std::span<const std::string> args) {
    const ParsedOptions options = ParseOptions(args, kOptions);
    const PrePassSettings settings = ReadSettings(options);
    FfmpegJob job;
    job.needsLength = true;
    job.startUs = settings.start;
    job.spanUs = settings.duration;
    job.arguments = [s = settings](const SourceFacts& source, const std::string& outputUrl) {
        return PrePassArguments(s, source, outputUrl);
    };
    const auto output = options.Find("-o");
    if (!output)
        throw UsageError("missing option -o");
    if (options.Positionals().empty())
        throw UsageError("missing source file");
    if (options.Positionals().size() > 1)
        throw UsageError("unexpected argument " + options.Positionals()[1]);
    job.input = options.Positionals().front();
    job.output = *output;
    return job;
}

} // namespace pocketreel::tools
