#include "StaleTemporaries.h"

#include "FileDescriptor.h"
#include "FileText.h"
#include "core/TransferTemporaryName.h"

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

// The programs that write transfer temporaries and own pre-pass files: the program, and
// whichever front-end sweeps.
bool OneOfOurPrograms(const std::string& name, const std::string& ourName) {
    return name == ourName || name == "pocketreel" || name == "msavcoder.exe" ||
           name == "msavcoder2.exe";
}

bool Ended(std::int64_t writer) {
    return writer != ::getpid() && ::kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH;
}

// A process id is reused once its process ends, so a running process only keeps a
// transfer's files when it runs one of our programs. Where that cannot be told it is taken as
// ours: removing the file of a live transfer would fail that transfer.
bool TransferWriterRunning(std::int64_t writer, const std::string& ourName) {
    if (writer == ::getpid())
        return true;
    if (Ended(writer))
        return false;
    const std::string theirs = CommandName(std::to_string(writer));
    return theirs.empty() || ourName.empty() || OneOfOurPrograms(theirs, ourName);
}

// Whether the writer of a folder entry still runs; nullopt when the entry is none of ours.
// A front-end's file stays while any process has its id: the front-ends may run under other
// names (a test's, a packager's), and such a file only waits for the next sweep.
std::optional<bool> WriterOfEntryRunning(const char* name, const std::string& ourName) {
    if (const auto writer = TransferTemporaryWriter(name))
        return TransferWriterRunning(*writer, ourName);
    // The program's own pre-pass file, named after the program, not after the front-end.
    if (const auto owner = PrePassFileOwner(name))
        return TransferWriterRunning(*owner, ourName);
    if (const auto writer = EncoderTemporaryWriter(name))
        return !Ended(*writer);
    return std::nullopt;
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
        const std::optional<bool> running = WriterOfEntryRunning(entry->d_name, ourName);
        if (!running || *running)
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
