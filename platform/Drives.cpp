#include "Drives.h"

#include "core/Paths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace pocketreel {

namespace {

struct Mount {
    std::string DeviceNumber; // "major:minor"
    std::string MountPoint;
    std::string Source;
};

// The table writes blanks, tabs, newlines and backslashes as three octal digits ("\040").
std::string DecodeMountField(const std::string& field) {
    std::string decoded;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto digits = std::string_view(field).substr(i + 1, 3);
        const bool octal =
            field[i] == '\\' && digits.size() == 3 &&
            std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; });
        if (octal) {
            decoded += static_cast<char>(std::stoi(std::string(digits), nullptr, 8));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// mountinfo: id parent major:minor root mount-point options [optional...] - type source ...
bool ParseMountLine(const std::string& line, Mount& mount) {
    std::istringstream fields(line);
    std::string id, parent, root, options, field;
    if (!(fields >> id >> parent >> mount.DeviceNumber >> root >> mount.MountPoint >> options))
        return false;
    while (fields >> field && field != "-") {
    }
    std::string type;
    if (field != "-" || !(fields >> type >> mount.Source))
        return false;
    mount.MountPoint = DecodeMountField(mount.MountPoint);
    mount.Source = DecodeMountField(mount.Source);
    return true;
}

std::string ReadFirstLine(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The device's folder in sysfs: by its number, else by the name of the mounted source.
std::filesystem::path BlockDeviceFolder(const DriveSource& source, const Mount& mount) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path byNumber = fs::path(source.SysfsRoot) / "dev/block" / mount.DeviceNumber;
    if (fs::exists(byNumber, error))
        return fs::canonical(byNumber, error);
    const std::string name = fs::path(mount.Source).filename().string();
    if (name.empty())
        return {};
    const fs::path byName = fs::path(source.SysfsRoot) / "class/block" / name;
    if (fs::exists(byName, error))
        return fs::canonical(byName, error);
    return {};
}

// A partition carries a "partition" attribute and sits inside the folder of its disk,
// which alone says whether the medium is removable.
bool IsRemovableDevice(const std::filesystem::path& deviceFolder) {
    if (deviceFolder.empty())
        return false;
    std::error_code error;
    const bool partition = std::filesystem::exists(deviceFolder / "partition", error);
    const std::filesystem::path disk = partition ? deviceFolder.parent_path() : deviceFolder;
    return ReadFirstLine(disk / "removable") == "1";
}

} // namespace

std::vector<std::string> RemovableDriveRoots(const DriveSource& source) {
    std::vector<std::string> roots;
    std::ifstream table(source.MountTable);
    std::string line;
    while (std::getline(table, line)) {
        Mount mount;
        if (!ParseMountLine(line, mount) || !IsRemovableDevice(BlockDeviceFolder(source, mount)))
            continue;
        std::string root = WithTrailingSeparator(mount.MountPoint);
        if (std::find(roots.begin(), roots.end(), root) == roots.end())
            roots.push_back(std::move(root));
    }
    return roots;
}

} // namespace pocketreel
