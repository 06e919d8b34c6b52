#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pocketreel {

// What the length probe learned of a source.
struct MediaLength {
    // Why the preview cannot show the file ("it is not a media file", "it has no video
    // track" ...); empty when it can.
    std::string failure;
    // Its length in 100-ns units as the preview reports it; none when the file tells none.
    std::optional<std::int64_t> units;
};

// Reads the length of a video file the way the preview's player learns it (libavformat's
// container length, or else its longest picture or sound stream), without decoding a picture
// and without the player. Safe on any thread, several at once. A pipe or a device is refused
// before it is opened (it would never end); only local files are read. Gives up with a
// failure when cancelled() turns true or the file has not opened within 10 s.
MediaLength ReadMediaLength(const std::string& path, const std::function<bool()>& cancelled);

// Loads FFmpeg's container library now, on the calling thread, instead of at the first read.
// Throws std::runtime_error when it cannot be loaded.
void LoadMediaLengthLibrary();

} // namespace pocketreel
