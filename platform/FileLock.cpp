#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace pocketreel {

std::optional<FileLock> FileLock::TryTake(const std::string& path) {
    // O_NOFOLLOW and O_NONBLOCK: a link or a pipe put in its place is never followed or
    // waited on.
    FileDescriptor file(::open(
        path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!file.Valid())
        return std::nullopt;
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
        return std::nullopt;
    int result = 0;
    do {
        result = ::flock(file.Get(), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return std::nullopt;
    return FileLock(std::move(file));
}

} // namespace pocketreel
