#include "FolderEntries.h"

#include "core/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace pocketreel {

namespace {

// An entry known to exist; kind, size and time stay unset when its target cannot be
// looked up (a dangling link).
FolderEntry EntryAt(int folderFd, const char* path) {
    FolderEntry entry;
    struct stat status {};
    if (::fstatat(folderFd, path, &status, 0) == 0) {
        entry.IsRegularFile = S_ISREG(status.st_mode);
        entry.Size = status.st_size;
        entry.ModifiedSeconds = status.st_mtim.tv_sec;
    }
    return entry;
}

} // namespace

std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, const NameFilter& wanted) {
    std::vector<FolderEntry> entries;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return entries;
    const int folderFd = ::dirfd(directory);
    while (const dirent* found = ::readdir(directory)) {
        const std::string_view name = found->d_name;
        if (name == "." || name == ".." || !wanted(name))
            continue;
        FolderEntry entry = EntryAt(folderFd, found->d_name);
        entry.Name = name;
        entries.push_back(std::move(entry));
    }
    ::closedir(directory);
    return entries;
}

std::optional<FolderEntry> ReadFolderEntry(const std::string& folder, const std::string& name) {
    const std::string path = WithTrailingSeparator(folder) + name;
    struct stat own {};
    if (name.empty() || ::fstatat(AT_FDCWD, path.c_str(), &own, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    FolderEntry entry = EntryAt(AT_FDCWD, path.c_str());
    entry.Name = name;
    return entry;
}

} // namespace pocketreel
