#pragma once

#include "ConversionJob.h"
#include "EncodingSettings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

// Where the two encoders live once their working names are in place.
struct EncoderTools {
    std::string MainEncoderPath;    // msavcoder.exe, FFmpeg syntax
    std::string PrePassEncoderPath; // msavcoder2.exe, MEncoder syntax

    bool operator==(const EncoderTools&) const = default;
};

// What a step of a row does; the progress of a row weighs its steps by it.
enum class StepKind { Other, PrePass, Encode, Thumbnail };

// One program run of a row's command line.
struct CommandStep {
    std::string Program;                // the encoder's path; also argv[0]
    std::vector<std::string> Arguments; // argv[1..]; every path is exactly one argument
    std::string Text;                   // the step as written on the command line
    StepKind Kind = StepKind::Other;

    bool operator==(const CommandStep&) const = default;
};

// The command line of one row: the steps run in order, each only after the one before
// it succeeded.
struct RowCommand {
    std::vector<CommandStep> Steps;
    // How many threads each encoder of the row may keep busy; 0 leaves it to the encoder.
    // Rows that run side by side share the cores this way (not part of the text).
    int EncoderThreads = 0;

    // "cmd /c " and the step texts joined by " && ": what the trace file records.
    std::string Text() const;
};

// tempFile is the file the RealMedia pre-pass writes and the later steps read (the design's
// temp.avi; each running program has a name of its own, so two never share one).
RowCommand BuildRowCommand(const ConversionJob& row, const EncodingSettings& settings,
                           const EncoderTools& tools, const std::string& tempFile);

// .rmvb, .rm or .ram, in any case.
bool IsRealMediaSource(std::string_view source);

// The values a row's command line is written with; an index out of range gives "".
std::string SizeText(std::int32_t resolutionIndex);
// The encode step's picture codec: "xvid" (MPEG-4), or "h264" at the AVC picture size.
std::string VideoCodecText(std::int32_t resolutionIndex);
// "320:240" and its kin; any other index keeps the size text.
std::string ScaleText(std::int32_t resolutionIndex);
std::string RateText(std::int32_t frameRateIndex);
std::string ChannelText(std::int32_t channelsIndex);
std::string ThumbnailPath(std::string_view output);

} // namespace pocketreel
