#include "StaleTemporaries.h"

#include "FileDescriptor.h"
#include "FileText.h"
#include "TransferTemporaryName.h"

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pocketreel {

namespace {

// A process's command name (what /proc/<pid>/comm holds); empty when it cannot be read.
std::string CommandName(const std::string& process) {
    return ReadWholeFile("/proc/" + process + "/comm").value_or(std::string());
}

// A process id is reused once its process ends, so a running process only keeps its
// files when it runs this same program. Where that cannot be told it is taken as ours:
// removing the file of a live transfer would fail that transfer.
bool WriterRunning(std::int64_t writer, const std::string& ourName) {
    if (writer == ::getpid())
        return true;
    if (::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH)
        return false;
    const std::string theirs = CommandName(std::to_string(writer));
    return theirs.empty() || ourName.empty() || theirs == ourName;
}

} // namespace

int RemoveStaleTemporaries(const std::string& folder) {
    const FileDescriptor opened = OpenFolder(folder.c_str());
    return opened.Valid() ? RemoveStaleTemporariesAt(opened.Get()) : 0;
}

int RemoveStaleTemporariesAt(int folderFd) {
    // The listing reads through its own descriptor; the caller's stays open and unmoved.
    FileDescriptor listed(::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    DIR* const folder = listed.Valid() ? ::fdopendir(listed.Get()) : nullptr;
    if (!folder)
        return 0;
    listed.Release(); // the listing closes it
    const std::string ourName = CommandName("self");
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::optional<std::int64_t> writer = TransferTemporaryWriter(entry->d_name);
        if (!writer || WriterRunning(*writer, ourName))
            continue;
        struct stat status {};
        if (::fstatat(folderFd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && ::unlinkat(folderFd, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

} // namespace pocketreel
