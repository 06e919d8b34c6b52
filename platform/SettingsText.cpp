#include "SettingsText.h"

#include "FileDescriptor.h"
#include "SourceCheck.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pocketreel {

namespace {

SettingsText Refused(std::string why) {
    SettingsText result;
    result.kind = SettingsText::Refused;
    result.refusal = std::move(why);
    return result;
}

SettingsText CannotRead(int error) {
    return Refused("cannot be read (" + std::generic_category().message(error) + ")");
}

// Why an entry that is not a regular file is refused, in words.
std::string WhatItIs(mode_t mode) {
    return std::string("is ") + EntryKindName(mode);
}

std::string TooLarge(std::size_t largest) {
    return "is larger than " + std::to_string(largest / (1024 * 1024)) + " MB";
}

// The file a link leads to, so a write keeps the link; the path itself otherwise.
std::string WritePathOf(const std::string& path, bool isLink) {
    if (!isLink)
        return path;
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

} // namespace

SettingsText ReadSettingsText(const std::string& path, std::size_t largest) {
    struct stat entry {};
    if (::lstat(path.c_str(), &entry) != 0)
        return errno == ENOENT ? SettingsText{} : CannotRead(errno);
    const bool isLink = S_ISLNK(entry.st_mode);
    struct stat target = entry;
    if (isLink && ::stat(path.c_str(), &target) != 0) {
        if (errno == ENOENT)
            return Refused("is a link to something that does not exist");
        if (errno == ELOOP)
            return Refused("is a link that leads in a circle");
        return CannotRead(errno);
    }
    if (!S_ISREG(target.st_mode))
        return Refused(WhatItIs(target.st_mode));
    if (static_cast<std::size_t>(target.st_size) > largest)
        return Refused(TooLarge(largest));

    // O_NONBLOCK: should a pipe have taken the file's place since the look above, opening it
    // does not wait for a writer; the look below then refuses it.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!file.Valid())
        return errno == ENOENT ? SettingsText{} : CannotRead(errno);
    struct stat opened {};
    if (::fstat(file.Get(), &opened) != 0)
        return CannotRead(errno);
    if (!S_ISREG(opened.st_mode))
        return Refused(WhatItIs(opened.st_mode));

    SettingsText result;
    result.kind = SettingsText::Read;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return CannotRead(errno);
        if (n == 0)
            break;
        result.text.append(buffer, static_cast<std::size_t>(n));
        // A file that grows while it is read is cut off here all the same.
        if (result.text.size() > largest)
            return Refused(TooLarge(largest));
    }
    result.writePath = WritePathOf(path, isLink);
    return result;
}

} // namespace pocketreel
