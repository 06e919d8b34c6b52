#include "PspDrives.h"

#include <cctype>

#include "Paths.h"

namespace pocketreel {

bool IsFloppyRoot(std::string_view root) {
    if (root.size() != 3 || root[1] != ':' || (root[2] != '\\' && root[2] != kPathSeparator))
        return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    return letter == 'A' || letter == 'B';
}

std::string PspVideoFolder(std::string_view root) {
    return std::string(root) + std::string(kPspVideoSubfolder);
}

std::vector<std::string> PspVideoFolders(const std::vector<std::string>& removableRoots) {
    std::vector<std::string> folders;
    for (const std::string& root : removableRoots)
        if (!IsFloppyRoot(root))
            folders.push_back(PspVideoFolder(root));
    return folders;
}

} // namespace pocketreel
