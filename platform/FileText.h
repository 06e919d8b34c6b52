#pragma once

#include <optional>
#include <string>

namespace pocketreel {

// The whole content of a file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Replaces the file's content atomically: a temporary file beside it, flushed, renamed
// over it. Returns false (and leaves the old file untouched) when any step fails.
bool ReplaceFileAtomically(const std::string& path, const std::string& content);

} // namespace pocketreel
