/*
 * Decides whether a source path can be handed to an encoder. WhyNotConvertible only looks, with
 * stat and access; OpenSourceFile opens a regular file without blocking and checks the opened
 * descriptor again with fstat. Both build their refusal from the path and errno, or from
 * EntryKindName for entries that are not regular files.
 */
#include "SourceCheck.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pocketreel {

namespace {

std::string CannotRead(const std::string& path, int error) {
    return path + ": " + std::generic_category().message(error);
}

std::string NotAVideoFile(const std::string& path, mode_t mode) {
    return path + " is " + EntryKindName(mode) + ", not a video file";
}

} // namespace

const char* EntryKindName(mode_t mode) {
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a special file";
}

std::optional<std::string> WhyNotConvertible(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a regular file passes; errno comes from whichever call
    // failed.
    if (::stat(path.c_str(), &info) != 0 || ::access(path.c_str(), R_OK) != 0)
        return CannotRead(path, errno);
    if (!S_ISREG(info.st_mode))
        return NotAVideoFile(path, info.st_mode);
    return std::nullopt;
}

OpenedSource OpenSourceFile(const std::string& path) {
    OpenedSource opened;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        opened.refusal = CannotRead(path, errno);
        return opened;
    }
    FileDescriptor file;
    // Only what stat saw as a regular file is opened; anything else skips the open and is refused
    // below with notAFile set.
    if (S_ISREG(info.st_mode)) {
        file = FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        // fstat overwrites info with what was actually opened, so the check below judges the
        // opened file, not the earlier look.
        if (!file.Valid() || ::fstat(file.Get(), &info) != 0) {
            opened.refusal = CannotRead(path, errno);
            return opened;
        }
    }
    if (!S_ISREG(info.st_mode)) {
        opened.refusal = NotAVideoFile(path, info.st_mode);
        opened.notAFile = true;
        return opened;
    }
    opened.file = std::move(file);
    return opened;
}

} // namespace pocketreel
