#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace pocketreel {

// What the length probe learned of a source.
struct MediaLength {
    // Why the preview cannot show the file ("it is not a media file", "it has no picture" ...);
    // empty when it can.
    std::string failure;
    // The failure says the file is no video at all, whatever codecs were installed: a named
    // pipe, a device or a folder, a playlist, a still picture, sound without a picture.
    bool notAVideo = false;
    // Its length in 100-ns units as the preview reports it; none when the file tells none.
    std::optional<std::int64_t> units;
};

// Reads the length of a video file the way the preview's player learns it (libavformat's
// container length, or else its longest picture or sound stream), without decoding a picture
// and without the player. Safe on any thread, several at once. Only the file itself is ever
// read: a named pipe or a device is refused before it is opened, the file is opened without
// waiting, and a playlist or any other format that would open further files or addresses
// (MediaFormats.h) is refused by its name before it is read, and could open nothing if it
// tried. Gives up with a failure when cancelled() turns true or the file has not been read
// within 10 s, opening included.
MediaLength ReadMediaLength(const std::string& path, const std::function<bool()>& cancelled);

// Why FFmpeg is not to read the file at path, as the probe tells it, as the end of a sentence
// about the file: "is a playlist, not a video file", "is a still picture, not a video";
// nothing when its format may be read (or it cannot be told). For the front-ends, once ffmpeg
// has refused the file: they load FFmpeg's libraries only then.
std::optional<std::string> WhyFormatIsRefused(const std::string& path);

// Loads FFmpeg's container library now, on the calling thread, instead of at the first read.
// Throws std::runtime_error when it cannot be loaded.
void LoadMediaLengthLibrary();

} // namespace pocketreel
