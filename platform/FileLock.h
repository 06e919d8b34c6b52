#pragma once

#include "platform/FileDescriptor.h"

#include <optional>
#include <string>

namespace pocketreel {

// An advisory lock on a file of its own (flock), held for as long as the object lives and
// let go by the system when the process ends in any way, a kill included.
class FileLock {
public:
    // Takes the lock without waiting; nothing when another process holds it or the file
    // cannot be made.
    static std::optional<FileLock> TryTake(const std::string& path);

private:
    explicit FileLock(FileDescriptor file) : m_file(std::move(file)) {}

    FileDescriptor m_file;
};

} // namespace pocketreel
