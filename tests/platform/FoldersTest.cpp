#include "Folders.h"

#include "EncodingSettings.h"
#include "FileText.h"
#include "SettingsFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace pocketreel;
using pocketreel::test::TempDir;
using pocketreel::test::WriteFile;

namespace {

struct RuleCase {
    const char* name;
    bool marker;          // a file "portable" beside the program
    bool programWritable; // as access(2) sees it: for root nearly always
    const char* configHome;
    const char* cacheHome;
    const char* stateHome;
    const char* configIni;
    const char* tempFolder;
    const char* traceFile;
    const char* listFile;
};

// Program folder /opt/pr, home /home/ann.
constexpr RuleCase kRuleCases[] = {
    {"portable, no variables", true, true, "", "", "", "/opt/pr/Config.ini", "/opt/pr",
     "/home/ann/.local/state/PocketReel/aaa.txt", "/opt/pr/ConversionList.txt"},
    {"portable, variables set", true, true, "/x/config", "/x/cache", "/x/state",
     "/opt/pr/Config.ini", "/opt/pr", "/x/state/PocketReel/aaa.txt", "/opt/pr/ConversionList.txt"},
    {"installed, no variables", false, false, "", "", "", "/home/ann/.config/PocketReel/Config.ini",
     "/home/ann/.cache/PocketReel", "/home/ann/.local/state/PocketReel/aaa.txt",
     "/home/ann/.local/state/PocketReel/ConversionList.txt"},
    {"installed, root's run or one's own ~/.local: writable, no marker", false, true, "", "", "",
     "/home/ann/.config/PocketReel/Config.ini", "/home/ann/.cache/PocketReel",
     "/home/ann/.local/state/PocketReel/aaa.txt",
     "/home/ann/.local/state/PocketReel/ConversionList.txt"},
    {"a marker on a read-only copy", true, false, "", "", "",
     "/home/ann/.config/PocketReel/Config.ini", "/home/ann/.cache/PocketReel",
     "/home/ann/.local/state/PocketReel/aaa.txt",
     "/home/ann/.local/state/PocketReel/ConversionList.txt"},
    {"installed, absolute variables", false, false, "/x/config", "/x/cache/", "/x/state//",
     "/x/config/PocketReel/Config.ini", "/x/cache/PocketReel", "/x/state/PocketReel/aaa.txt",
     "/x/state/PocketReel/ConversionList.txt"},
    {"installed, relative variables are ignored", false, true, "config", "./cache", "~/state",
     "/home/ann/.config/PocketReel/Config.ini", "/home/ann/.cache/PocketReel",
     "/home/ann/.local/state/PocketReel/aaa.txt",
     "/home/ann/.local/state/PocketReel/ConversionList.txt"},
};

TEST(Folders, OnlyAMarkedWritableProgramFolderKeepsTheFilesBesideTheProgram) {
    for (const RuleCase& c : kRuleCases) {
        std::vector<std::string> asked;
        FolderEnvironment environment{"/opt/pr",
                                      "/home/ann",
                                      c.configHome,
                                      c.cacheHome,
                                      c.stateHome,
                                      [&](const std::string& folder) {
                                          asked.push_back(folder);
                                          return c.programWritable;
                                      },
                                      [&](const std::string& path) {
                                          asked.push_back(path);
                                          return c.marker;
                                      }};
        EXPECT_EQ(IsPortable(environment), c.marker && c.programWritable) << c.name;
        EXPECT_EQ(ConfigIniPath(environment), c.configIni) << c.name;
        EXPECT_EQ(TempFileFolder(environment), c.tempFolder) << c.name;
        EXPECT_EQ(TraceFilePath(environment), c.traceFile) << c.name;
        EXPECT_EQ(ConversionListPath(environment), c.listFile) << c.name;
        EXPECT_EQ(FactoryConfigPath(environment), "/opt/pr/Config.ini") << c.name;
        for (const std::string& place : asked)
            EXPECT_TRUE(place == "/opt/pr" || place == "/opt/pr/portable") << c.name << place;
    }
}

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentOverride {
public:
    void Set(const char* name, const std::string& value) {
        if (!m_saved.contains(name)) {
            const char* old = std::getenv(name);
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name, value.c_str(), 1);
    }

    ~EnvironmentOverride() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

TEST(Folders, TheRunningProgramReadsItsEnvironmentAndCreatesTheFolders) {
    TempDir root;
    EnvironmentOverride environment;
    environment.Set("HOME", root.File("home"));
    environment.Set("XDG_STATE_HOME", root.File("state"));
    EXPECT_EQ(TraceFilePath(), root.File("state/PocketReel/aaa.txt"));
    EXPECT_TRUE(FolderExists(root.File("state/PocketReel")));

    // An empty variable counts as unset.
    environment.Set("XDG_STATE_HOME", "");
    EXPECT_EQ(TraceFilePath(), root.File("home/.local/state/PocketReel/aaa.txt"));
    EXPECT_TRUE(FolderExists(root.File("home/.local/state/PocketReel")));

    // The tests run from build/tests, which has no marker: the user's folders, made on demand.
    environment.Set("XDG_CONFIG_HOME", root.File("config"));
    environment.Set("XDG_CACHE_HOME", root.File("cache"));
    ASSERT_FALSE(RegularFileExists(ExecutableFolder() + "/portable"));
    EXPECT_EQ(ConfigIniPath(), root.File("config/PocketReel/Config.ini"));
    EXPECT_TRUE(FolderExists(root.File("config/PocketReel")));
    EXPECT_EQ(TempFileFolder(), root.File("cache/PocketReel"));
    EXPECT_TRUE(FolderExists(root.File("cache/PocketReel")));
    EXPECT_EQ(InstanceTempFile(TempFileFolder()),
              root.File("cache/PocketReel/temp-" + std::to_string(::getpid()) + ".avi"));
}

// A program folder that cannot be written, as the real check sees it. Mode bits do not stop
// root, so as root a folder on a read-only file system stands in when there is one.
std::string ReadOnlyProgramFolder(const TempDir& root) {
    const std::string folder = root.File("program");
    ::mkdir(folder.c_str(), 0755);
    WriteFile(folder + "/Config.ini", "[Settings]\r\nVolume=123\r\n");
    // A portable copy on a read-only medium: the marker cannot make it write there.
    WriteFile(folder + "/portable", "");
    ::chmod(folder.c_str(), 0555);
    if (!IsWritableFolder(folder))
        return folder;
    ::chmod(folder.c_str(), 0755);
    if (FolderExists("/proc/sys") && !IsWritableFolder("/proc/sys"))
        return "/proc/sys";
    return {};
}

TEST(Folders, AnInstalledCopyKeepsItsFilesInTheUsersFolders) {
    TempDir root;
    const std::string program = ReadOnlyProgramFolder(root);
    if (program.empty())
        GTEST_SKIP() << "running as root without a read-only file system to stand in";
    FolderEnvironment environment{program, root.File("home"), "", "", ""};
    const std::string configIni = ConfigIniPath(environment);
    EXPECT_EQ(configIni, root.File("home/.config/PocketReel/Config.ini"));
    EXPECT_EQ(TempFileFolder(environment), root.File("home/.cache/PocketReel"));
    EXPECT_EQ(TraceFilePath(environment), root.File("home/.local/state/PocketReel/aaa.txt"));

    // The first start copies the factory file beside the program; the program saves into it.
    ASSERT_TRUE(PlaceConfigIni(configIni, FactoryConfigPath(environment), "[Settings]\r\n"));
    const std::string placed = *ReadWholeFile(configIni);
    if (program == root.File("program")) {
        EXPECT_EQ(placed, "[Settings]\r\nVolume=123\r\n");
    }
    EncodingSettings settings;
    EXPECT_TRUE(LoadSettings(settings, configIni).empty());
    settings.Volume = 77;
    SaveSettings(settings, configIni);
    EXPECT_TRUE(LoadSettings(settings, configIni).empty());
    EXPECT_EQ(settings.Volume, 77);
    ::chmod(root.File("program").c_str(), 0755);
}

// The factory file of a writable program folder: whoever can write there, root or the owner
// of a copy in ~/.local, only reads it unless the marker asks for a portable copy.
TEST(Folders, AWritableProgramFolderIsPortableOnlyWithItsMarker) {
    TempDir root;
    const std::string program = root.File("program");
    ::mkdir(program.c_str(), 0755);
    const std::string factoryText = "[Settings]\r\nVolume=123\r\n";
    WriteFile(program + "/Config.ini", factoryText);
    FolderEnvironment environment{program, root.File("home"), "", "", ""};
    ASSERT_TRUE(IsWritableFolder(program));

    EXPECT_FALSE(IsPortable(environment));
    const std::string configIni = ConfigIniPath(environment);
    EXPECT_EQ(configIni, root.File("home/.config/PocketReel/Config.ini"));
    EXPECT_EQ(TempFileFolder(environment), root.File("home/.cache/PocketReel"));
    ASSERT_TRUE(PlaceConfigIni(configIni, FactoryConfigPath(environment), ""));
    EncodingSettings settings;
    EXPECT_TRUE(LoadSettings(settings, configIni).empty());
    EXPECT_EQ(settings.Volume, 123);
    settings.Volume = 77;
    SaveSettings(settings, configIni);
    EXPECT_EQ(ReadWholeFile(program + "/Config.ini"), factoryText);
    EXPECT_EQ(test::NamesIn(program), (std::set<std::string>{"Config.ini"}));

    WriteFile(program + "/portable", "");
    EXPECT_TRUE(IsPortable(environment));
    EXPECT_EQ(ConfigIniPath(environment), program + "/Config.ini");
    EXPECT_EQ(TempFileFolder(environment), program);
    // A folder of that name is no marker.
    ::unlink((program + "/portable").c_str());
    ::mkdir((program + "/portable").c_str(), 0755);
    EXPECT_FALSE(IsPortable(environment));
}

TEST(Folders, OnlyAnExistingFolderCountsAsWritable) {
    TempDir root;
    WriteFile(root.File("file"), "x");
    EXPECT_FALSE(IsWritableFolder(root.File("file")));
    EXPECT_FALSE(IsWritableFolder(root.File("missing")));
    EXPECT_FALSE(IsWritableFolder(""));
}

TEST(Folders, PlacingConfigIniCreatesItOnceAndNeverReplacesTheUsersOwn) {
    TempDir root;
    const std::string factory = root.File("factory.ini");
    WriteFile(factory, "[Settings]\r\nVolume=100\r\n");
    const std::string configIni = root.File("a/b/PocketReel/Config.ini");

    ASSERT_TRUE(PlaceConfigIni(configIni, factory, "fallback"));
    EXPECT_EQ(ReadWholeFile(configIni), "[Settings]\r\nVolume=100\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(root.File("a/b/PocketReel").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    WriteFile(configIni, "[Settings]\nVolume=7\n");
    EXPECT_TRUE(PlaceConfigIni(configIni, factory, "fallback"));
    EXPECT_EQ(ReadWholeFile(configIni), "[Settings]\nVolume=7\n");

    // Without a factory file the program's own copy is written.
    const std::string other = root.File("other/Config.ini");
    EXPECT_TRUE(PlaceConfigIni(other, root.File("missing.ini"), "[Settings]\r\nVolume=5\r\n"));
    EXPECT_EQ(ReadWholeFile(other), "[Settings]\r\nVolume=5\r\n");

    // A file where a folder should be: nothing can be placed, and nothing is harmed.
    WriteFile(root.File("blocked"), "mine");
    EXPECT_FALSE(PlaceConfigIni(root.File("blocked/PocketReel/Config.ini"), factory, ""));
    EXPECT_EQ(ReadWholeFile(root.File("blocked")), "mine");
    ::mkdir(root.File("folder.ini").c_str(), 0755);
    EXPECT_FALSE(PlaceConfigIni(root.File("folder.ini"), factory, ""));
    EXPECT_TRUE(FolderExists(root.File("folder.ini")));
}

} // namespace
