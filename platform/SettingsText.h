#pragma once

#include <cstddef>
#include <string>

namespace pocketreel {

// A settings file larger than this is no settings file: reading stops there.
inline constexpr std::size_t kLargestSettingsFile = 1024 * 1024;

// What is at the place of a settings file, and its text. Only a regular file is ever opened,
// so a named pipe, a device (/dev/zero), a folder or a link to nothing can neither hang the
// program nor fill its memory.
struct SettingsText {
    enum Kind {
        Missing, // nothing there: the file may be created
        Read,    // a regular file, read whole
        Refused, // something that is not a readable settings file: never read, never replaced
    };
    Kind kind = Missing;
    std::string text;      // Read: the content
    std::string refusal;   // Refused: what it is, in words ("is a named pipe")
    std::string writePath; // where a write goes: the file a link leads to, else the path itself
};

// largest: a file longer than this is refused.
SettingsText ReadSettingsText(const std::string& path, std::size_t largest = kLargestSettingsFile);

} // namespace pocketreel
