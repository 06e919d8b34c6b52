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

std::string PspVideoFolder(std::string_view root, PspVideoKind kind) {
    return std::string(root) +
           std::string(kind == PspVideoKind::Avc ? kPspAvcVideoSubfolder : kPspVideoSubfolder);
}

std::vector<std::string> PspVideoFolders(const std::vector<std::string>& removableRoots) {
    std::vector<std::string> folders;
    for (const std::string& root : removableRoots) {
        if (IsFloppyRoot(root))
            continue;
        folders.push_back(PspVideoFolder(root, PspVideoKind::Mpeg4));
        folders.push_back(PspVideoFolder(root, PspVideoKind::Avc));
    }
    return folders;
}

std::string PspDriveRootOf(std::string_view pspVideoFolder) {
    for (const std::string_view subfolder : {kPspVideoSubfolder, kPspAvcVideoSubfolder}) {
        if (pspVideoFolder.ends_with(subfolder))
            return std::string(pspVideoFolder.substr(0, pspVideoFolder.size() - subfolder.size()));
    }
    return std::string(pspVideoFolder);
}

PspVideoKind VideoKindOfName(std::string_view name) {
    if (name.size() < 3)
        return PspVideoKind::Mpeg4;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "MAQ"[i])
            return PspVideoKind::Mpeg4;
    }
    return PspVideoKind::Avc;
}

} // namespace pocketreel
