#include "EncoderTools.h"

#include "Folders.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <string_view>
#include <unistd.h>

namespace pocketreel {

namespace {

struct Rename {
    std::string_view installedName;
    std::string_view workingName;
};

// In the order the files are renamed.
constexpr std::array<Rename, 4> kRenames{{
    {"/mssyscod1.dll", "/msavcoder.exe"},
    {"/mssyscod2.dll", "/msavcoder2.exe"},
    {"/mssyscod3.dll", "/pthreadGC2.dll"},
    {"/mssyscod4.dll", "/drv43260.dll"},
}};

std::mutex g_toolsMutex;
EncoderTools g_tools;

// Renames without ever replacing an existing file: a file of the working name stays in
// use and the newly installed one keeps its name.
void RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    // File systems without RENAME_NOREPLACE: a hard link fails just the same when the
    // target exists.
    if ((errno == EINVAL || errno == ENOSYS) && ::link(from.c_str(), to.c_str()) == 0)
        ::unlink(from.c_str());
}

} // namespace

EncoderTools PrepareEncoderTools(const std::string& folder) {
    for (const Rename& rename : kRenames)
        RenameWithoutReplacing(folder + std::string(rename.installedName),
                               folder + std::string(rename.workingName));
    EncoderTools tools{folder + "/msavcoder.exe", folder + "/msavcoder2.exe"};
    std::lock_guard lock(g_toolsMutex);
    g_tools = tools;
    return tools;
}

EncoderTools PrepareEncoderTools() {
    return PrepareEncoderTools(ExecutableFolder());
}

EncoderTools CurrentEncoderTools() {
    std::lock_guard lock(g_toolsMutex);
    return g_tools;
}

} // namespace pocketreel
