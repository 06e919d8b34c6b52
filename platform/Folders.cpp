/*
 * Works out where the program keeps its configuration, temporary, trace and conversion-list files,
 * and creates the folders for them. Each path function has two forms: one takes a
 * FolderEnvironment and only computes, so tests can pass their own, while the no-argument form
 * reads this process through OfThisProcess and then creates the folder the file goes into.
 * IsPortable chooses between the program's own folder and the XDG base folders, which
 * XdgBaseFolder resolves. PlaceConfigIni copies the factory file into place only when nothing
 * stands at the target.
 */
#include "Folders.h"

#include "FileText.h"
#include "SettingsText.h"
#include "core/TransferTemporaryName.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pocketreel {

namespace {

constexpr const char* kOwnFolder = "/PocketReel";

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string WithoutTrailingSlashes(std::string path) {
    // size() > 1 keeps a lone "/" as the root instead of emptying it, so "/home/u//" becomes
    // "/home/u".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string ParentFolder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A name with no slash lies in the current folder. For "/file" the slash is at 0, which gives
    // "/" rather than an empty string.
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string ExecutableFolder() {
    char buffer[PATH_MAX + 1];
    // readlink adds no terminating NUL, so the returned length builds the string. It reads at most
    // PATH_MAX bytes, and a failure (-1) gives an empty result.
    const ssize_t length = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    if (length <= 0)
        return {};
    const std::string path(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (home.empty()) {
        // The password database is asked only when HOME is unset or empty. A null entry or home
        // directory leaves the result empty.
        if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
            home = entry->pw_dir;
    }
    return WithoutTrailingSlashes(home);
}

std::string DefaultOutputFolder() {
    return HomeFolder() + "/Corvane-soft/";
}

bool FolderExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool RegularFileExists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsWritableFolder(const std::string& folder) {
    return FolderExists(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool MakeFolders(const std::string& folder) {
    // Starting at index 1 skips the leading slash. "/a/b/c" tries "/a", "/a/b", then "/a/b/c".
    // Every mkdir failure, such as an existing folder, is ignored, and only the final FolderExists
    // check decides the result.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1))
        ::mkdir(folder.substr(0, slash).c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    return FolderExists(folder);
}

FolderEnvironment FolderEnvironment::OfThisProcess() {
    FolderEnvironment environment;
    environment.ProgramFolder = ExecutableFolder();
    environment.Home = HomeFolder();
    environment.ConfigHome = Environment("XDG_CONFIG_HOME");
    environment.CacheHome = Environment("XDG_CACHE_HOME");
    environment.StateHome = Environment("XDG_STATE_HOME");
    return environment;
}

std::string XdgBaseFolder(std::string_view value, std::string_view home,
                          std::string_view fallbackBelowHome) {
    // Only an absolute value counts. A relative or empty value falls back, so home "/home/u" with
    // ".cache" gives "/home/u/.cache".
    if (!value.empty() && value.front() == '/')
        return WithoutTrailingSlashes(std::string(value));
    return std::string(home) + "/" + std::string(fallbackBelowHome);
}

bool IsPortable(const FolderEnvironment& environment) {
    // The marker file and write access are both needed, and either one alone leaves the program on
    // the XDG folders.
    return environment.IsFile(environment.ProgramFolder + "/" + kPortableMarker) &&
           environment.CanWriteIn(environment.ProgramFolder);
}

std::string ConfigIniPath(const FolderEnvironment& environment) {
    if (IsPortable(environment))
        return FactoryConfigPath(environment);
    return XdgBaseFolder(environment.ConfigHome, environment.Home, ".config") + kOwnFolder +
           "/Config.ini";
}

std::string FactoryConfigPath(const FolderEnvironment& environment) {
    return environment.ProgramFolder + "/Config.ini";
}

std::string TempFileFolder(const FolderEnvironment& environment) {
    if (IsPortable(environment))
        return environment.ProgramFolder;
    return XdgBaseFolder(environment.CacheHome, environment.Home, ".cache") + kOwnFolder;
}

std::string TraceFilePath(const FolderEnvironment& environment) {
    // Unlike the other paths, the trace file does not ask IsPortable and always goes into the
    // state folder.
    return XdgBaseFolder(environment.StateHome, environment.Home, ".local/state") + kOwnFolder +
           "/aaa.txt";
}

std::string ConversionListPath(const FolderEnvironment& environment) {
    const std::string name = "/ConversionList.txt";
    if (IsPortable(environment))
        return environment.ProgramFolder + name;
    return XdgBaseFolder(environment.StateHome, environment.Home, ".local/state") + kOwnFolder +
           name;
}

std::string ConfigIniPath() {
    // Only the parent folder is created; the file itself waits for its first write.
    const std::string path = ConfigIniPath(FolderEnvironment::OfThisProcess());
    MakeFolders(ParentFolder(path));
    return path;
}

std::string TempFileFolder() {
    const std::string folder = TempFileFolder(FolderEnvironment::OfThisProcess());
    MakeFolders(folder);
    return folder;
}

std::string TraceFilePath() {
    const std::string path = TraceFilePath(FolderEnvironment::OfThisProcess());
    MakeFolders(ParentFolder(path));
    return path;
}

std::string ConversionListPath() {
    const std::string path = ConversionListPath(FolderEnvironment::OfThisProcess());
    MakeFolders(ParentFolder(path));
    return path;
}

std::string InstanceTempFile(const std::string& folder) {
    // The process id keeps each running copy's name distinct, and nothing is created here.
    return folder + "/" + PrePassFileName(::getpid());
}

bool PlaceConfigIni(const std::string& configIni, const std::string& factoryIni,
                    std::string_view fallbackText) {
    // stat follows links, so a link that leads to a regular file also counts as an existing config
    // and is kept.
    if (RegularFileExists(configIni))
        return true;
    // A file of any kind in the way (a folder, a dangling link) is the user's business.
    struct stat info {};
    // lstat sees the entry itself, so a dangling link, a folder or anything else that failed the
    // check above is left alone and the result is false.
    if (::lstat(configIni.c_str(), &info) == 0)
        return false;
    // The factory file is read as a settings file is: a named pipe or a link to /dev/zero in
    // its place could otherwise hold the start for ever or fill the memory.
    const SettingsText factory = ReadSettingsText(factoryIni);
    // Any read result other than Read, whether the file is missing or refused, falls back to the
    // compiled-in text.
    const std::string text =
        factory.kind == SettingsText::Read ? factory.text : std::string(fallbackText);
    // The write is attempted only when the folders exist.
    return MakeFolders(ParentFolder(configIni)) && ReplaceFileAtomically(configIni, text);
}

bool EntryExists(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a link to nothing still counts as taken.
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace pocketreel
