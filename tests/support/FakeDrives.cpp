#include "FakeDrives.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace pocketreel::test {

namespace {

// The mount table's own escaping of blanks and backslashes.
std::string EscapeMountField(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == ' ')
            escaped += "\\040";
        else if (c == '\\')
            escaped += "\\134";
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

FakeDrives::FakeDrives() {
    // The root file system of the machine, on a fixed disk of no sysfs entry.
    m_lines.emplace_back("/", "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw");
    WriteTable();
}

void FakeDrives::Mount(const std::string& mountPoint, bool removable, bool partition) {
    namespace fs = std::filesystem;
    const int index = m_disks++;
    const std::string disk = std::string("sd") + static_cast<char>('b' + index);
    const fs::path diskFolder = fs::path(SysfsRoot()) / "devices/pci0000:00/usb1/block" / disk;
    fs::create_directories(diskFolder);
    WriteFile((diskFolder / "removable").string(), removable ? "1\n" : "0\n");

    const int major = 8;
    int minor = index * 16;
    std::string device = disk;
    std::string source = "/dev/disk/by-label/DRIVE" + std::to_string(index);
    if (partition) {
        device = disk + "1";
        minor += 1;
        fs::create_directories(diskFolder / device);
        WriteFile((diskFolder / device / "partition").string(), "1\n");
        fs::create_directories(fs::path(SysfsRoot()) / "class/block");
        fs::create_directory_symlink(diskFolder / device,
                                     fs::path(SysfsRoot()) / "class/block" / device);
        source = "/dev/" + device;
    } else {
        fs::create_directories(fs::path(SysfsRoot()) / "dev/block");
        fs::create_directory_symlink(diskFolder,
                                     fs::path(SysfsRoot()) / "dev/block" /
                                         (std::to_string(major) + ":" + std::to_string(minor)));
    }
    const std::string line = std::to_string(100 + index) + " 27 " + std::to_string(major) + ":" +
                             std::to_string(minor) + " / " + EscapeMountField(mountPoint) +
                             " rw,nosuid,nodev shared:" + std::to_string(index) + " - vfat " +
                             EscapeMountField(source) + " rw,uid=1000";
    m_lines.emplace_back(mountPoint, line);
    WriteTable();
}

void FakeDrives::Unmount(const std::string& mountPoint) {
    std::erase_if(m_lines, [&](const auto& line) { return line.first == mountPoint; });
    WriteTable();
}

void FakeDrives::WriteTable() const {
    std::string table;
    for (const auto& line : m_lines)
        table += line.second + "\n";
    WriteFile(MountTable(), table);
}

} // namespace pocketreel::test
