#pragma once

#include "FrontEnd.h"

namespace pocketreel::tools {

// msavcoder.exe: the FFmpeg-syntax options of the encode step ("-f psp": a PSP video with
// xvid picture and AAC sound) and of the thumbnail step ("-f image2": one JPEG picture).
// Throws UsageError for anything else.
FfmpegJob ParseEncodeCommand(std::span<const std::string> args);

} // namespace pocketreel::tools
