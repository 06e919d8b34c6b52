#include "FrontEnd.h"

#include "ChildProcess.h"
#include "CommandLine.h"
#include "Folders.h"
#include "MediaLength.h"
#include "MediaValues.h"
#include "ProgressChannel.h"
#include "SourceCheck.h"
#include "SourceProbe.h"
#include "TempOutput.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>

namespace pocketreel::tools {

namespace {

// How far before the wanted time an MPEG stream is entered.
constexpr std::int64_t kMpegLeadUs = 3'000'000;

const std::vector<std::string> kCommonArguments = {"ffmpeg",    "-nostdin", "-hide_banner",
                                                   "-loglevel", "error",    "-nostats"};

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return (current / path).string();
}

// The line of ffmpeg's complaints that says why it gave up: the last one, leaving out its
// closing "Conversion failed!" and, when there are others, the decoders' "[codec @ 0x...]"
// remarks, which come from damaged or cut packets and are seldom the cause.
std::string ReasonLine(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (!line.empty() && line != "Conversion failed!")
            lines.push_back(line);
        start = end + 1;
    }
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (!it->starts_with("["))
            return *it;
    }
    return lines.empty() ? std::string() : lines.back();
}

class Failure {
public:
    explicit Failure(std::string_view program) : m_program(program) {}
    int operator()(const std::string& reason, int status = 1) const {
        std::cerr << m_program << ": " << reason << std::endl;
        return status;
    }

private:
    std::string m_program;
};

std::string DescribeFailure(const ChildResult& result) {
    if (!result.started)
        return "cannot run ffmpeg: " + result.startError;
    std::string reason = result.exitStatus >= 0 ? "ffmpeg failed (exit status " +
                                                      std::to_string(result.exitStatus) + ")"
                                                : "ffmpeg was killed";
    const std::string detail = ReasonLine(result.errors);
    return detail.empty() ? reason : reason + ": " + detail;
}

std::vector<std::string> FfmpegCommand(const FfmpegJob& job, const SourceFacts& facts,
                                       const std::string& outputUrl, bool withProgress) {
    std::vector<std::string> argv = kCommonArguments;
    if (withProgress)
        argv.insert(argv.end(), {"-progress", "pipe:" + std::to_string(kChildProgressFd)});
    // Options before the first "-i" belong to the first input, which is always the source
    // (generated silence comes after it).
    const std::vector<std::string> limits = SourceInputLimits();
    argv.insert(argv.end(), limits.begin(), limits.end());
    const std::vector<std::string> rest = job.arguments(facts, outputUrl);
    argv.insert(argv.end(), rest.begin(), rest.end());
    return argv;
}

std::string AlreadyExists(const std::string& target) {
    return "output file " + target + " already exists";
}

// How far ffmpeg is, from its -progress lines ("out_time_us=12345678"), told to the channel.
class ProgressRelay {
public:
    ProgressRelay(const ProgressChannel& channel, std::int64_t totalUs)
        : m_channel(channel), m_totalUs(totalUs) {}

    void operator()(std::string_view line) const {
        constexpr std::string_view key = "out_time_us=";
        if (!line.starts_with(key))
            return;
        line.remove_prefix(key.size());
        std::int64_t doneUs = 0;
        const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), doneUs);
        if (error == std::errc() && end == line.data() + line.size()) // not "N/A"
            m_channel.Report(doneUs, m_totalUs);
    }
    void Finished() const { m_channel.Report(m_totalUs, m_totalUs); }

private:
    const ProgressChannel& m_channel;
    std::int64_t m_totalUs;
};

// The length of the output: the span, or what is left of the whole source after its
// start; none when ffprobe cannot tell.
std::optional<std::int64_t> OutputLength(const FfmpegJob& job, const ProbedSource& probed) {
    if (job.spanUs)
        return job.spanUs;
    const std::int64_t start = job.startUs.value_or(0);
    if (probed.durationUs <= start)
        return std::nullopt;
    return probed.durationUs - start;
}

// Why a source ffmpeg refused is no video at all, in words about the file rather than
// ffmpeg's about its options: it holds no picture, or it is a playlist (whose reason only
// FFmpeg's own libraries can tell, loaded for it now).
std::optional<std::string> WhyNoVideo(const std::string& input, const ProbedSource& probed) {
    if (probed.readable && !probed.hasPicture)
        return input + " has no picture";
    if (!probed.readable) {
        if (const std::optional<std::string> why = WhyFormatIsRefused(input))
            return input + " " + *why;
    }
    return std::nullopt;
}

int RunJob(const Failure& fail, const FfmpegJob& job, const ProgressChannel& channel) {
    const std::string input = AbsolutePath(job.input);
    const std::string target = AbsolutePath(job.output);
    // A pipe or a device would make ffmpeg (and our own look at the first bytes) wait for
    // ever; they are refused before anything opens them.
    if (const auto why = WhyNotConvertible(input))
        return fail(*why);
    if (!job.replaceTarget && EntryExists(target))
        return fail(AlreadyExists(target));

    SourceFacts facts;
    facts.url = FileUrl(input);
    const std::string head = SourceHead(input);
    facts.mpegStream = IsMpegStream(head);
    facts.lengthUs = job.spanUs;
    // ffprobe costs a process start as long as a short clip's encode; it is asked only where
    // ffmpeg, reading the frames, cannot decide itself: how the fields of a picture it turns
    // lie, and how long the output is without a span.
    std::optional<ProbedSource> probed;
    if (MayBeTurned(input, head) || (job.needsLength && !job.spanUs)) {
        probed = ProbeSource(facts.url);
        if (probed->stoppedBySignal)
            return 128 + probed->stoppedBySignal;
        // A source ffprobe cannot read keeps the defaults; ffmpeg then says what is wrong.
        facts.picture = probed->picture;
        facts.silent = job.needsAudio && probed->hasVideo && !probed->hasAudio;
        if (job.needsLength)
            facts.lengthUs = OutputLength(job, *probed);
    }
    const bool withProgress = channel.Open() && facts.lengthUs.value_or(0) > 0;
    const ProgressRelay relay(channel, facts.lengthUs.value_or(0));
    const ProgressLineReader reader = withProgress ? ProgressLineReader(relay) : nullptr;

    TempOutput temp(target);
    const std::string outputUrl = FileUrl(temp.Path());
    ChildResult result = RunChild(FfmpegCommand(job, facts, outputUrl, withProgress), reader);
    // ffmpeg fails at once on a source without a picture or without sound, as their tracks
    // cannot be mapped, and on a playlist; such sources are rare, so they are asked about only
    // then. A source without sound gets generated silence; the others are refused in words.
    if (!result.Succeeded() && !result.stoppedBySignal) {
        const bool probedBefore = probed.has_value();
        if (!probed) {
            probed = ProbeSource(facts.url);
            if (probed->stoppedBySignal)
                return 128 + probed->stoppedBySignal;
        }
        if (const std::optional<std::string> why = WhyNoVideo(input, *probed))
            return fail(*why);
        if (!probedBefore && job.needsAudio && probed->hasVideo && !probed->hasAudio) {
            facts.silent = true;
            result = RunChild(FfmpegCommand(job, facts, outputUrl, withProgress), reader);
        }
    }
    if (result.stoppedBySignal)
        return 128 + result.stoppedBySignal; // the temporary file goes with temp
    if (!result.Succeeded())
        return fail(DescribeFailure(result));
    if (!temp.HasContent())
        return fail("ffmpeg wrote nothing for " + target);
    if (const int signal = PendingTerminationSignal())
        return 128 + signal;
    if (!temp.Commit(job.replaceTarget)) {
        if (errno == EEXIST)
            return fail(AlreadyExists(target));
        return fail("cannot rename " + temp.Path() + " to " + target + ": " + std::strerror(errno));
    }
    if (withProgress)
        relay.Finished();
    return 0;
}

} // namespace

std::string FileUrl(const std::string& path) {
    return "file:" + AbsolutePath(path);
}

SeekArguments SeekTo(std::optional<std::int64_t> startUs, bool mpegStream) {
    SeekArguments seek;
    if (!startUs || *startUs == 0)
        return seek;
    const std::int64_t early =
        mpegStream ? std::max<std::int64_t>(0, *startUs - kMpegLeadUs) : *startUs;
    seek.inputStartUs = early;
    if (early > 0)
        seek.beforeInput = {"-ss", SecondsText(early)};
    if (*startUs > early)
        seek.afterInput = {"-ss", SecondsText(*startUs - early)};
    return seek;
}

std::int64_t SoundLead(std::optional<std::int64_t> startUs, const SeekArguments& seek) {
    return std::max<std::int64_t>(startUs.value_or(0) - seek.inputStartUs, 0);
}

std::optional<std::int64_t> SoundLength(const SourceFacts& source,
                                        std::optional<std::int64_t> startUs,
                                        const SeekArguments& seek) {
    if (!source.lengthUs)
        return std::nullopt;
    return *source.lengthUs + SoundLead(startUs, seek);
}

std::string PadSound(std::optional<std::int64_t> lengthUs) {
    // async=1 fills gaps, and with first_pts=0 the one before the first packet, but stretches
    // nothing; whole_dur counts from that first padded sample.
    std::string filters = "aresample=async=1:first_pts=0";
    if (lengthUs && *lengthUs > 0)
        filters += ",apad=whole_dur=" + SecondsText(*lengthUs);
    return filters;
}

std::vector<std::string> SilenceInput(int sampleRate, int channels, std::int64_t durationUs) {
    std::vector<std::string> args = {"-f", "lavfi"};
    if (durationUs > 0)
        args.insert(args.end(), {"-t", SecondsText(durationUs)});
    args.insert(args.end(), {"-i", "anullsrc=r=" + std::to_string(sampleRate) +
                                       ":cl=" + (channels == 1 ? "mono" : "stereo")});
    return args;
}

int RunFrontEnd(std::string_view program, int argc, char** argv, const JobParser& parse) {
    BlockTerminationSignals();
    const ProgressChannel channel = ProgressChannel::FromEnvironment();
    const Failure fail(program);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    FfmpegJob job;
    try {
        job = parse(args);
    } catch (const UsageError& error) {
        return fail(error.what(), 2);
    }
    try {
        return RunJob(fail, job, channel);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

} // namespace pocketreel::tools
