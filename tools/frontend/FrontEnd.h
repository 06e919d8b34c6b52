#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel::tools {

// What the front-end knows about the source when it composes ffmpeg's arguments.
struct SourceFacts {
    std::string url;              // "file:" + absolute path
    bool mpegStream = false;      // seek in two parts (see SeekArguments)
    bool silent = false;          // no audio stream: the job generates silence
    std::int64_t durationUs = -1; // the source's duration, known for a silent source
};

// One ffmpeg run that turns a source into one output file.
struct FfmpegJob {
    std::string input;       // the source path as given
    std::string output;      // the target path as given
    bool overwrite = true;   // false: an existing target is an error
    bool needsAudio = false; // the muxer needs an audio stream: a silent source gets silence
    // ffmpeg's arguments after the common ones ("-nostdin -hide_banner ..."), for the source
    // and the temporary output's URL.
    std::function<std::vector<std::string>(const SourceFacts&, const std::string& outputUrl)>
        arguments;
};

// Reads the front-end's arguments (without the program name); throws UsageError.
using JobParser = std::function<FfmpegJob(std::span<const std::string>)>;

// The whole life of a front-end: reads the command line, runs ffmpeg into a temporary file
// beside the target, renames it onto the target on success. Returns the exit status:
// 0 success, 1 failure, 2 a command line it does not accept, 128 + signal when stopped.
// Every failure writes one line "<program>: <reason>" to stderr.
int RunFrontEnd(std::string_view program, int argc, char** argv, const JobParser& parse);

// "file:" + the absolute form of path, so that no part of the name means anything to ffmpeg.
std::string FileUrl(const std::string& path);

// The arguments that seek to start: all of it before "-i" (fast and exact) or, for an MPEG
// stream, all but a few seconds before "-i" and the rest after it.
struct SeekArguments {
    std::int64_t inputStartUs = 0; // where the input is entered
    std::vector<std::string> beforeInput;
    std::vector<std::string> afterInput;
};
SeekArguments SeekTo(std::optional<std::int64_t> startUs, bool mpegStream);

// The generated-silence input for a silent source: lavfi anullsrc with the rate and channels,
// cut to durationUs when it is known (the output's own -t cuts it otherwise).
std::vector<std::string> SilenceInput(int sampleRate, int channels, std::int64_t durationUs);

} // namespace pocketreel::tools
