#include "SourceCheck.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pocketreel {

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
    if (::stat(path.c_str(), &info) != 0 || ::access(path.c_str(), R_OK) != 0)
        return path + ": " + std::generic_category().message(errno);
    if (!S_ISREG(info.st_mode))
        return path + " is " + EntryKindName(info.st_mode) + ", not a regular file";
    return std::nullopt;
}

} // namespace pocketreel
