#include "Drives.h"

#include "FakeDrives.h"

#include <gtest/gtest.h>

#include <filesystem>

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

TEST(Drives, TheMachinesOwnTableCanBeRead) {
    // Whatever is plugged in, every root found is a mounted folder ending with "/".
    for (const std::string& root : RemovableDriveRoots())
        EXPECT_TRUE(root.ends_with('/') && std::filesystem::is_directory(root)) << root;
}

} // namespace
} // namespace pocketreel
