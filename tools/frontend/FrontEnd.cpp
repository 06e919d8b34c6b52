#include "FrontEnd.h"

#include "ChildProcess.h"
#include "CommandLine.h"
#include "MediaValues.h"
#include "SourceProbe.h"
#include "TempOutput.h"

#include <cerrno>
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
                                       const std::string& outputUrl) {
    std::vector<std::string> argv = kCommonArguments;
    const std::vector<std::string> rest = job.arguments(facts, outputUrl);
    argv.insert(argv.end(), rest.begin(), rest.end());
    return argv;
}

int RunJob(const Failure& fail, const FfmpegJob& job) {
    const std::string input = AbsolutePath(job.input);
    const std::string target = AbsolutePath(job.output);
    struct stat info {};
    if (!job.overwrite && ::stat(target.c_str(), &info) == 0)
        return fail("output file " + target + " already exists (use -y to overwrite it)");

    SourceFacts facts;
    facts.url = FileUrl(input);
    facts.mpegStream = IsMpegStream(input);
    TempOutput temp(target);
    const std::string outputUrl = FileUrl(temp.Path());

    ChildResult result = RunChild(FfmpegCommand(job, facts, outputUrl));
    if (!result.Succeeded() && result.started && !result.stoppedBySignal && job.needsAudio) {
        // The muxer needs a sound track; a source without one gets generated silence.
        const ProbedSource probed = ProbeSource(facts.url);
        result.stoppedBySignal = probed.stoppedBySignal;
        if (!probed.stoppedBySignal && probed.hasVideo && !probed.hasAudio) {
            facts.silent = true;
            facts.durationUs = probed.durationUs;
            result = RunChild(FfmpegCommand(job, facts, outputUrl));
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
    if (!temp.Commit())
        return fail("cannot rename " + temp.Path() + " to " + target + ": " + std::strerror(errno));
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
    const Failure fail(program);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    FfmpegJob job;
    try {
        job = parse(args);
    } catch (const UsageError& error) {
        return fail(error.what(), 2);
    }
    try {
        return RunJob(fail, job);
    } catch (const std::exception& error) {
        return fail(error.what());
    }
}

} // namespace pocketreel::tools
