#include "Drives.h"

#include "FakeDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace pocketreel {
namespace {

TEST(Drives, ListsRemovableMountsInTableOrderAndNeverAFixedDisk) {
    test::TempDir places;
    const std::string psp = places.File("PSP drive");
    const std::string fixedDisk = places.File("usb disk");
    const std::string stick = places.File("stick");
    std::filesystem::create_directories(fixedDisk + "/MP_ROOT/100MNV01");

    test::FakeDrives drives;
    drives.Mount(psp, true, true);        // a partition of a removable disk
    drives.Mount(fixedDisk, false, true); // a USB hard disk reporting itself as fixed
    drives.Mount(stick, true, false);     // a removable disk without partitions
    drives.Mount(psp + "/", true, true);  // the same place mounted again
    const DriveSource source{drives.MountTable(), drives.SysfsRoot()};

    EXPECT_EQ(RemovableDriveRoots(source), (std::vector<std::string>{psp + "/", stick + "/"}));
}

TEST(Drives, NoTableOrNoRemovableDriveGivesNoRoots) {
    test::FakeDrives drives;
    drives.Mount("/mnt/fixed", false);
    EXPECT_TRUE(RemovableDriveRoots({drives.MountTable(), drives.SysfsRoot()}).empty());
    EXPECT_TRUE(
        RemovableDriveRoots({drives.MountTable() + ".missing", drives.SysfsRoot()}).empty());
}

// The machine's own mount table, with a sysfs of our own in which every device it names is a
// removable disk: every mount point of the table is found once, the root file system among them.
TEST(Drives, TheMachinesOwnTableIsReadWithEveryMountFound) {
    test::TempDir sysfs;
    std::ifstream table("/proc/self/mountinfo");
    std::set<std::string> mountPoints;
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint;
        ASSERT_TRUE(fields >> id >> parent >> device >> root >> mountPoint) << line;
        mountPoints.insert(mountPoint);
        const std::filesystem::path disk = sysfs.File("dev/block/" + device);
        std::filesystem::create_directories(disk);
        std::ofstream(disk / "removable") << "1\n";
    }

    const std::vector<std::string> roots =
        RemovableDriveRoots({"/proc/self/mountinfo", sysfs.Path()});
    EXPECT_EQ(roots.size(), mountPoints.size());
    EXPECT_NE(std::find(roots.begin(), roots.end(), "/"), roots.end());
}

} // namespace
} // namespace pocketreel
