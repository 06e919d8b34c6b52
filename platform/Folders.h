#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pocketreel {

// The folder of the running executable (from /proc/self/exe), without a trailing "/".
std::string ExecutableFolder();

// The user's home folder without a trailing "/": $HOME, else the password database.
std::string HomeFolder();

// The default output folder, ~/Corvane-soft/ (with the trailing "/").
std::string DefaultOutputFolder();

bool FolderExists(const std::string& path);
bool RegularFileExists(const std::string& path);
// Anything at all has that name (a file, a folder, even a dangling link): the name is taken.
bool EntryExists(const std::string& path);

// Whether files can be created and replaced in an existing folder, as access(2) sees it: the
// mode bits for an ordinary user, and for root only a read-only file system says no.
bool IsWritableFolder(const std::string& folder);

// Creates a folder and the folders on its way (mode 0700, as freedesktop.org's base
// directory rules ask). True when the folder exists afterwards.
bool MakeFolders(const std::string& folder);

// What decides where the program keeps its files: the folder it runs from, what lies there
// and the user's environment. The program takes them from the running process; tests hand in
// their own.
struct FolderEnvironment {
    std::string ProgramFolder; // the executable's folder, without a trailing "/"
    std::string Home;          // the user's home folder, without a trailing "/"
    std::string ConfigHome;    // $XDG_CONFIG_HOME as set; "" when unset
    std::string CacheHome;     // $XDG_CACHE_HOME
    std::string StateHome;     // $XDG_STATE_HOME
    std::function<bool(const std::string& folder)> CanWriteIn = IsWritableFolder;
    std::function<bool(const std::string& path)> IsFile = RegularFileExists;

    static FolderEnvironment OfThisProcess();
};

// An XDG base folder: the variable's value when it is an absolute path, else home + "/" +
// fallbackBelowHome (a relative or empty value is ignored, as freedesktop.org's rules say).
// Without a trailing "/".
std::string XdgBaseFolder(std::string_view value, std::string_view home,
                          std::string_view fallbackBelowHome);

// The name of the marker file that makes a copy of the program portable.
inline constexpr const char* kPortableMarker = "portable";

// A copy is portable, keeping Config.ini and the temporary file beside itself, only when a
// file named "portable" lies beside it (the build folder has one, an install never does) and
// it can write there. Whether the folder is writable alone decides nothing: root can write
// into /usr/lib, and a user into a program installed in their own ~/.local, and neither may
// turn the shared factory file into their own settings. Every other copy keeps each user's
// files in that user's XDG folders.
bool IsPortable(const FolderEnvironment& environment);

// Beside a portable program, else $XDG_CONFIG_HOME/PocketReel/Config.ini
// (~/.config/PocketReel/).
std::string ConfigIniPath(const FolderEnvironment& environment);
// The factory Config.ini that ships beside the program; only ever read unless portable.
std::string FactoryConfigPath(const FolderEnvironment& environment);
// Where the RealMedia pre-pass writes its temporary file: beside a portable program, else
// $XDG_CACHE_HOME/PocketReel (~/.cache/PocketReel). Without a trailing "/".
std::string TempFileFolder(const FolderEnvironment& environment);
// The trace of the last command line: $XDG_STATE_HOME/PocketReel/aaa.txt
// (~/.local/state/PocketReel/aaa.txt), so nothing clutters the home folder.
std::string TraceFilePath(const FolderEnvironment& environment);

// Where the conversion list is kept between runs: beside a portable program, else
// $XDG_STATE_HOME/PocketReel/ConversionList.txt (~/.local/state/PocketReel/).
std::string ConversionListPath(const FolderEnvironment& environment);

// The same for the running program, with the folder each file goes into created, so the
// first write there succeeds.
std::string ConfigIniPath();
std::string TempFileFolder();
std::string TraceFilePath();
std::string ConversionListPath();

// The pre-pass file of this running program in folder: "temp-<process id>.avi", so two
// copies of the program (two windows, two users' sessions of a portable copy) never write
// one file. Without creating anything.
std::string InstanceTempFile(const std::string& folder);

// Makes sure a Config.ini is at configIni: when none is there, the folders on its way are
// created and it is written with the text of factoryIni, or with fallbackText when that cannot
// be read (the program's compiled-in factory copy). factoryIni is read only when it is a
// regular file of a settings file's size (ReadSettingsText). A user's own file is never
// replaced.
// True when configIni is a file afterwards.
bool PlaceConfigIni(const std::string& configIni, const std::string& factoryIni,
                    std::string_view fallbackText);

} // namespace pocketreel
