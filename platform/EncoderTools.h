#pragma once

#include "core/RowCommand.h"

#include <string>

namespace pocketreel {

// Gives the installed encoder files in folder their working names (an existing file of
// the working name is kept, every failure is ignored) and records the encoders' paths
// as the process-wide EncoderTools. Returns that record.
EncoderTools PrepareEncoderTools(const std::string& folder);

// The same for the executable's folder, where the build puts the encoders.
EncoderTools PrepareEncoderTools();

// The record the last PrepareEncoderTools set; empty before the first.
EncoderTools CurrentEncoderTools();

} // namespace pocketreel
