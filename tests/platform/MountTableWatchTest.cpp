#include "MountTableWatch.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pocketreel {
namespace {

TEST(MountTableWatch, AStandInTableChangesWithItsContent) {
    test::TempDir dir;
    const std::string table = dir.File("mountinfo");
    test::WriteFile(table, "27 1 254:0 / / rw - ext4 /dev/vda rw\n");
    MountTableWatch watch(table);
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
    test::WriteFile(table, "27 1 254:0 / / rw - ext4 /dev/vda rw\n");
    EXPECT_FALSE(watch.Changed());
    test::WriteFile(table, "27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                           "100 27 8:1 / /media/psp rw - vfat /dev/sdb1 rw\n");
    EXPECT_TRUE(watch.Changed());
    EXPECT_FALSE(watch.Changed());
    watch.Forget();
    EXPECT_TRUE(watch.Changed());
}

// What the kernel's own table says of a mount and an unmount, in a child process with a
// mount namespace of its own so that nothing outside sees them. The exit code names the
// first look that was wrong; 77 means no namespace could be made here.
int KernelTableSteps(const std::string& mountPoint) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWNS) != 0)
        return 77;
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return 77;
    MountTableWatch watch("/proc/self/mountinfo");
    if (!watch.Changed())
        return 1;
    if (watch.Changed())
        return 2;
    if (::mount("pocketreel", mountPoint.c_str(), "tmpfs", 0, nullptr) != 0)
        return 77;
    if (!watch.Changed())
        return 3;
    if (watch.Changed())
        return 4;
    if (::umount2(mountPoint.c_str(), MNT_DETACH) != 0)
        return 5;
    if (!watch.Changed())
        return 6;
    return 0;
}

TEST(MountTableWatch, TheKernelTableSignalsEachMountAndUnmount) {
    test::TempDir mountPoint;
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(KernelTableSteps(mountPoint.Path()));
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no mount namespace of our own here";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace pocketreel
