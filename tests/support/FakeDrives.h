#pragma once

#include "TestSupport.h"

#include <string>
#include <vector>

namespace pocketreel::test {

// A mount table and a sysfs tree of our own, so that plain folders can stand in as
// removable or fixed drives for the drive scan.
class FakeDrives {
public:
    FakeDrives();

    // Adds a mounted drive at mountPoint. A partition is found by its name through
    // class/block and followed to its disk; a whole disk is found by its device number.
    void Mount(const std::string& mountPoint, bool removable, bool partition = true);
    // Takes every mount of mountPoint out of the table (the drive was pulled out).
    void Unmount(const std::string& mountPoint);

    std::string MountTable() const { return m_dir.File("mountinfo"); }
    std::string SysfsRoot() const { return m_dir.File("sys"); }

private:
    void WriteTable() const;

    TempDir m_dir;
    int m_disks = 0;
    std::vector<std::pair<std::string, std::string>> m_lines; // mount point, table line
};

} // namespace pocketreel::test
