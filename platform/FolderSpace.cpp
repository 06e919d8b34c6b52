/*
 * Turns the answer of statvfs, asked by path, or of fstatvfs, asked by an open descriptor, into
 * byte counts. Both callers share one conversion and give nullopt when the system call fails.
 */
#include "FolderSpace.h"

#include <sys/statvfs.h>

namespace pocketreel {

namespace {

FolderSpace SpaceFrom(const struct statvfs& status) {
    // Block counts are in units of f_frsize, and f_bsize is used when f_frsize is zero. For
    // example, 1000 available blocks of 4096 give Free = 4096000.
    const std::uint64_t unit = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    return {static_cast<std::uint64_t>(status.f_bavail) * unit,
            static_cast<std::uint64_t>(status.f_blocks) * unit, unit};
}

} // namespace

std::optional<FolderSpace> FolderSpaceOf(const std::string& folder) {
    struct statvfs status {};
    if (::statvfs(folder.c_str(), &status) != 0)
        return std::nullopt;
    return SpaceFrom(status);
}

std::optional<FolderSpace> FolderSpaceAt(int folderFd) {
    struct statvfs status {};
    if (::fstatvfs(folderFd, &status) != 0)
        return std::nullopt;
    return SpaceFrom(status);
}

} // namespace pocketreel
