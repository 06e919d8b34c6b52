#include "TransferTemporaryName.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pocketreel {
namespace {

TEST(TransferTemporaryName, HasAFixedShapeWhateverTheFileAndNamesItsWriter) {
    EXPECT_EQ(TransferTemporaryName(4321, 0), ".pocketreel-4321-0.part");
    EXPECT_EQ(TransferTemporaryWriter(TransferTemporaryName(4194304, 17)), 4194304);
}

TEST(TransferTemporaryName, FindsTheWriterOfOursAndOfEarlierVersionsOnly) {
    struct NameCase {
        const char* name;
        std::optional<std::int64_t> writer;
    };
    const NameCase cases[] = {
        {".pocketreel-812-3.part", 812},
        {".M4V1.MP4.812-0.part", 812},         // the earlier form
        {".pocketreel-x.MP4.812-0.part", 812}, // the earlier form of a file named so
        {".M4V1.MP4.pocketreel-812.part", {}}, // the encoder front-ends' own
        {".pocketreel-812.part", {}},          // no number
        {".pocketreel--3.part", {}},           // no process
        {".pocketreel-0812-3.part", {}},       // not how a process id is written
        {".pocketreel-2147483648-3.part", {}}, // no process id is that large
        {".pocketreel-812-3.part.MP4", {}},
        {"pocketreel-812-3.part", {}}, // not hidden
        {"..812-0.part", {}},          // the earlier form, but no file name
        {".M4V1.MP4.81a-0.part", {}},
        {"M4V1.MP4", {}},
        {".part", {}},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(TransferTemporaryWriter(c.name), c.writer) << c.name;
}

} // namespace
} // namespace pocketreel
