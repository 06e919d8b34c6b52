#pragma once

#include "PictureFilters.h"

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
    std::string url;         // "file:" + absolute path
    bool mpegStream = false; // seek in two parts (see SeekArguments)
    bool silent = false;     // no audio stream: the job generates silence
    PictureFacts picture; // its turn and fields when ffprobe was asked; ffmpeg's to read otherwise
    // How long the output is: the span, or what the source holds after the start; known
    // for a job that needs it (FfmpegJob::needsLength) unless ffprobe cannot tell.
    std::optional<std::int64_t> lengthUs;
};

// One ffmpeg run that turns a source into one output file.
struct FfmpegJob {
    std::string input;         // the source path as given
    std::string output;        // the target path as given
    bool replaceTarget = true; // false: an existing target, even one that appears while
                               // ffmpeg runs, is kept and fails the job
    bool needsAudio = false;   // the muxer needs an audio stream: a source without one gets silence
    // The arguments need the output's length (SourceFacts::lengthUs), and the progress
    // channel hears how far ffmpeg is through it.
    bool needsLength = false;
    std::optional<std::int64_t> startUs; // where the span begins in the source
    std::optional<std::int64_t> spanUs;  // the span's length; none: to the end of the source
    // ffmpeg's arguments after the common ones ("-nostdin -hide_banner ..."), for the source
    // and the temporary output's URL.
    std::function<std::vector<std::string>(const SourceFacts&, const std::string& outputUrl)>
        arguments;
};

// Reads the front-end's arguments (without the program name); throws UsageError.
using JobParser = std::function<FfmpegJob(std::span<const std::string>)>;

// The whole life of a front-end: reads the command line, refuses a source that is not a
// regular file, runs ffmpeg into a temporary file beside the target, reporting its
// progress when it has a channel (ProgressChannel), and renames the result onto the target
// on success. Returns the exit status: 0 success, 1 failure, 2 a command line it does not
// accept, 128 + signal when stopped. Every failure writes one line "<program>: <reason>"
// to stderr.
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

// What the seek after "-i" cuts from the start of everything the input delivers.
std::int64_t SoundLead(std::optional<std::int64_t> startUs, const SeekArguments& seek);

// How long the sound has to reach from where the input is entered: the output's length and
// what the seek after "-i" cuts; none when the length is unknown.
std::optional<std::int64_t> SoundLength(const SourceFacts& source,
                                        std::optional<std::int64_t> startUs,
                                        const SeekArguments& seek);

// The generated-silence input for a silent source: lavfi anullsrc with the rate and channels,
// cut to durationUs when it is known (the output's own -t cuts it otherwise).
std::vector<std::string> SilenceInput(int sampleRate, int channels, std::int64_t durationUs);

// The audio filters that pad a sound track with silence at both ends. At the start: sound
// that begins after the picture (a late track, or a gap before the first packet) gets
// silence from where the input is entered, so that sound and picture start together in the
// output without an edit list; later gaps of more than a tenth of a second are filled too.
// At the end: to the output's length, so that sound which ends early, or a track without a
// single packet, never fails the job: the picture decides the length. Without a length
// (ffprobe could not tell) only the start is padded.
std::string PadSound(std::optional<std::int64_t> lengthUs);

} // namespace pocketreel::tools
