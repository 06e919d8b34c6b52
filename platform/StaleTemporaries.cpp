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

// A process's command name (what /proc/<pid>/comm holds, without its line end); empty when
// it cannot be read.
std::string CommandName(const std::string& process) {
    std::string name = ReadWholeFile("/proc/" + process + "/comm").value_or(std::string());
    while (!name.empty() && name.back() == '\n')
        name.pop_back();
    return name;
}

// The programs that write such files: the program and its two encoder front-ends, whichever
// of them sweeps the folder.
bool OneOfOurPrograms(const std::string& name, const std::string& ourName) {
    return name == ourName || name == "pocketreel" || name == "msavcoder.exe" ||
           name == "msavcoder2.exe";
}

// A process id is reused once its process ends, so a running process only keeps its
// files when it runs one of our programs. Where that cannot be told it is taken as ours:
// removing the file of a live writer would fail its transfer or its encode.
bool WriterRunning(std::int64_t writer, const std::string& ourName) {
    if (writer == ::getpid())
        return true;
    if (::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH)
        return false;
    const std::string theirs = CommandName(std::to_string(writer));
    return theirs.empty() || ourName.empty() || OneOfOurPrograms(theirs, ourName);
}

std::optional<std::int64_t> WriterOf(const char* name) {
    if (const auto writer = TransferTemporaryWriter(name))
        return writer;
    return EncoderTemporaryWriter(name);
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
        const std::optional<std::int64_t> writer = WriterOf(entry->d_name);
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
