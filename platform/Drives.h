#pragma once

#include <string>
#include <vector>

namespace pocketreel {

// Where the drive scan reads the mount table and the kernel's device attributes.
struct DriveSource {
    std::string MountTable = "/proc/self/mountinfo";
    std::string SysfsRoot = "/sys";
};

// The mount points of mounted file systems whose block device is removable, each ending
// with "/", in mount-table order, each once.
std::vector<std::string> RemovableDriveRoots(const DriveSource& source = {});

} // namespace pocketreel
