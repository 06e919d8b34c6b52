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

TEST(EncoderTemporaryName, NamesTheFrontEndThatWroteIt) {
    EXPECT_EQ(EncoderTemporaryName("M4V30000.MP4", 4242), ".M4V30000.MP4.pocketreel-4242.part");
    EXPECT_EQ(EncoderTemporaryWriter(".M4V30000.MP4.pocketreel-4242.part"), 4242);
    EXPECT_EQ(EncoderTemporaryWriter(".a.b.pocketreel-7.part"), 7);
    for (const char* name :
         {".pocketreel-4242.part", "M4V1.MP4.pocketreel-42.part", ".M4V1.MP4.pocketreel-.part",
          ".M4V1.MP4.pocketreel-0042.part", ".M4V1.MP4.pocketreel-42x.part",
          ".M4V1.MP4.pocketreel-42", ".pocketreel-42-0.part"})
        EXPECT_EQ(EncoderTemporaryWriter(name), std::nullopt) << name;
}

TEST(PrePassFileName, NamesTheProgramWhoseFileItIs) {
    EXPECT_EQ(PrePassFileName(4242), "temp-4242.avi");
    EXPECT_EQ(PrePassFileOwner("temp-4242.avi"), 4242);
    for (const char* name : {"temp.avi", "temp-.avi", "temp-0042.avi", "temp-42x.avi",
                             "temp-42.avi.part", "xtemp-42.avi", "temp-2147483648.avi"})
        EXPECT_EQ(PrePassFileOwner(name), std::nullopt) << name;
}

} // namespace
} // namespace pocketreel
