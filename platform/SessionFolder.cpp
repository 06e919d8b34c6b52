#include "SessionFolder.h"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace pocketreel {

namespace {

// A folder of ours that nobody else may enter.
bool IsPrivateFolder(const std::string& folder, unsigned userId) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == userId &&
           (info.st_mode & 077) == 0;
}

} // namespace

std::optional<std::string> SessionFolder(const std::string& runtimeFolder, unsigned userId) {
    // freedesktop.org's base directory rules: a relative value is to be ignored.
    const std::string folder = !runtimeFolder.empty() && runtimeFolder.front() == '/'
                                   ? runtimeFolder + "/PocketReel"
                                   : "/tmp/PocketReel-" + std::to_string(userId);
    ::mkdir(folder.c_str(), 0700);
    if (!IsPrivateFolder(folder, userId))
        return std::nullopt;
    return folder;
}

std::optional<std::string> SessionFolder() {
    const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
    return SessionFolder(runtime ? runtime : "", ::getuid());
}

} // namespace pocketreel
