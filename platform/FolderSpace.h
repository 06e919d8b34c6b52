#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pocketreel {

// The file system a folder lies on, in bytes.
struct FolderSpace {
    std::uint64_t Free = 0;           // what an ordinary user may still fill
    std::uint64_t Total = 0;          // its whole size
    std::uint64_t AllocationUnit = 0; // the smallest room a file takes (a FAT cluster)
};

// nullopt when the folder cannot be asked (missing, or the device is gone).
std::optional<FolderSpace> FolderSpaceOf(const std::string& folder);
std::optional<FolderSpace> FolderSpaceAt(int folderFd);

} // namespace pocketreel
