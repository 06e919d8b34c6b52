#pragma once

#include "FrontEnd.h"

namespace pocketreel::tools {

// msavcoder2.exe: the MEncoder-syntax options of the RealMedia pre-pass. It cuts the span
// out of the source and writes it as an AVI file (MPEG-4 "DX50" picture, MP3 sound).
// Throws UsageError for anything else.
FfmpegJob ParsePrePassCommand(std::span<const std::string> args);

} // namespace pocketreel::tools
