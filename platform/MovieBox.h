#pragma once

#include <optional>
#include <string>

namespace pocketreel {

// The content of an MP4 file's movie box ("moov", without its header), found by walking
// the file's top-level boxes; none when the file cannot be read, holds no movie box, or its
// movie box is implausibly large for a video a PSP plays. Reads only box headers and the
// movie box itself, wherever it lies in the file.
std::optional<std::string> ReadMovieBox(const std::string& path);

} // namespace pocketreel
