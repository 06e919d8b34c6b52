#include "FolderSpace.h"

#include "FileDescriptor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace pocketreel {
namespace {

TEST(FolderSpace, GivesTheRoomAndSizeOfTheFolderFileSystem) {
    test::TempDir folder;
    const std::optional<FolderSpace> space = FolderSpaceOf(folder.Path());
    ASSERT_TRUE(space);
    const std::filesystem::space_info expected = std::filesystem::space(folder.Path());
    EXPECT_EQ(space->Total, expected.capacity);
    EXPECT_LE(space->Free, space->Total);
    EXPECT_GT(space->AllocationUnit, 0u);
    // The free space moves as other programs write; the same figure both ways is enough.
    EXPECT_NEAR(static_cast<double>(space->Free), static_cast<double>(expected.available), 1 << 30);
    const FileDescriptor opened = OpenFolder(folder.Path().c_str());
    ASSERT_TRUE(FolderSpaceAt(opened.Get()));
    EXPECT_EQ(FolderSpaceAt(opened.Get())->Total, space->Total);

    EXPECT_FALSE(FolderSpaceOf(folder.File("missing")));
}

} // namespace
} // namespace pocketreel
