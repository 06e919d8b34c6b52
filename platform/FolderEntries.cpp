#include "FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace pocketreel {

std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, const NameFilter& wanted) {
    std::vector<FolderEntry> entries;
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return entries;
    const int folderFd = ::dirfd(directory);
    while (const dirent* found = ::readdir(directory)) {
        FolderEntry entry;
        entry.Name = found->d_name;
        if (entry.Name == "." || entry.Name == ".." || !wanted(entry.Name))
            continue;
        struct stat status {};
        if (::fstatat(folderFd, found->d_name, &status, 0) == 0) {
            entry.IsRegularFile = S_ISREG(status.st_mode);
            entry.Size = status.st_size;
            entry.ModifiedSeconds = status.st_mtim.tv_sec;
        }
        entries.push_back(std::move(entry));
    }
    ::closedir(directory);
    return entries;
}

} // namespace pocketreel
