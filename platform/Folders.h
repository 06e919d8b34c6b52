#pragma once

#include <string>

namespace pocketreel {

// The folder of the running executable (from /proc/self/exe), without a trailing "/".
std::string ExecutableFolder();

// The user's home folder without a trailing "/": $HOME, else the password database.
std::string HomeFolder();

// Config.ini beside the executable.
std::string ConfigIniPath();

// The default output folder, ~/Corvane-soft/ (with the trailing "/").
std::string DefaultOutputFolder();

// The trace of the last command line, ~/aaa.txt.
std::string TraceFilePath();

bool FolderExists(const std::string& path);
bool RegularFileExists(const std::string& path);
// Anything at all has that name (a file, a folder, even a dangling link): the name is taken.
bool EntryExists(const std::string& path);

} // namespace pocketreel
