#include "EncoderTools.h"
#include "Folders.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace pocketreel {
namespace {

using Contents = std::map<std::string, std::string>; // file name -> content

Contents FolderContents(const std::string& folder) {
    Contents contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::ostringstream text;
        text << in.rdbuf();
        contents[entry.path().filename().string()] = text.str();
    }
    return contents;
}

void Fill(const test::TempDir& folder, const Contents& contents) {
    for (const auto& [name, content] : contents)
        test::WriteFile(folder.File(name), content);
}

TEST(EncoderTools, FirstStartGivesTheInstalledFilesTheirWorkingNamesAndASecondChangesNothing) {
    test::TempDir folder;
    Fill(folder, {{"mssyscod1.dll", "main"},
                  {"mssyscod2.dll", "pre-pass"},
                  {"mssyscod3.dll", "pthread"},
                  {"mssyscod4.dll", "driver"}});

    const EncoderTools tools = PrepareEncoderTools(folder.Path());

    const Contents renamed{{"msavcoder.exe", "main"},
                           {"msavcoder2.exe", "pre-pass"},
                           {"pthreadGC2.dll", "pthread"},
                           {"drv43260.dll", "driver"}};
    EXPECT_EQ(FolderContents(folder.Path()), renamed);
    EXPECT_EQ(tools.MainEncoderPath, folder.Path() + "/msavcoder.exe");
    EXPECT_EQ(tools.PrePassEncoderPath, folder.Path() + "/msavcoder2.exe");
    EXPECT_EQ(CurrentEncoderTools(), tools);

    EXPECT_EQ(PrepareEncoderTools(folder.Path()), tools);
    EXPECT_EQ(FolderContents(folder.Path()), renamed);
}

TEST(EncoderTools, AnExistingWorkingNameStaysAndTheInstalledFileKeepsItsName) {
    test::TempDir folder;
    Fill(folder, {{"msavcoder.exe", "in use"},
                  {"mssyscod1.dll", "newly installed"},
                  {"drv43260.dll", "in use too"},
                  {"mssyscod4.dll", "newly installed 4"},
                  {"mssyscod2.dll", "pre-pass"}});

    PrepareEncoderTools(folder.Path());

    EXPECT_EQ(FolderContents(folder.Path()), (Contents{{"msavcoder.exe", "in use"},
                                                       {"mssyscod1.dll", "newly installed"},
                                                       {"drv43260.dll", "in use too"},
                                                       {"mssyscod4.dll", "newly installed 4"},
                                                       {"msavcoder2.exe", "pre-pass"}}));
}

TEST(EncoderTools, AMissingFolderStillGivesThePaths) {
    const EncoderTools tools = PrepareEncoderTools("/nonexistent/pocketreel");
    EXPECT_EQ(tools.MainEncoderPath, "/nonexistent/pocketreel/msavcoder.exe");
    EXPECT_EQ(tools.PrePassEncoderPath, "/nonexistent/pocketreel/msavcoder2.exe");
}

// This test program lives in the build's tests/ folder, so that is where the tools are looked for.
TEST(EncoderTools, WithoutAFolderTheExecutablesFolderIsUsed) {
    const std::string testsFolder = std::filesystem::canonical(POCKETREEL_TESTS_BIN_DIR).string();
    const EncoderTools tools = PrepareEncoderTools();
    EXPECT_EQ(tools.MainEncoderPath, testsFolder + "/msavcoder.exe");
    EXPECT_EQ(tools.PrePassEncoderPath, testsFolder + "/msavcoder2.exe");
    EXPECT_EQ(CurrentEncoderTools(), tools);
}

} // namespace
} // namespace pocketreel
