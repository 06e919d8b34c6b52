#pragma once

#include "FileDescriptor.h"

#include <optional>
#include <string>
#include <sys/types.h>

namespace pocketreel {

// Why a source cannot be converted before any encoder looks at it, or nothing when it can
// be tried: it must be a regular file (a link to one is fine) that can be read. A named
// pipe, a device or a folder would make an encoder wait forever or read without end, so
// "Add" and both encoder front-ends refuse them at once with this reason:
// "<path> is a named pipe, not a video file", "<path>: No such file or directory".
std::optional<std::string> WhyNotConvertible(const std::string& path);

// A source opened for reading, or why it was not.
struct OpenedSource {
    FileDescriptor file;   // valid when it opened
    std::string refusal;   // as WhyNotConvertible says it, when it did not
    bool notAFile = false; // refused for what it is: a named pipe, a device, a folder
};

// Opens a source after the look WhyNotConvertible takes, without ever waiting: should a named
// pipe or a device take the file's place between the look and the opening, the opening does
// not wait for a writer, and what was opened is refused all the same.
OpenedSource OpenSourceFile(const std::string& path);

// What an entry that is not a regular file is, in words: "a named pipe", "a device",
// "a folder", "a socket", "a special file".
const char* EntryKindName(mode_t mode);

} // namespace pocketreel
