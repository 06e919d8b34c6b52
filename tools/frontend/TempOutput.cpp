#include "TempOutput.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pocketreel::tools {

namespace {

constexpr std::string_view kMarker = ".pocketreel-";
constexpr std::string_view kSuffix = ".part";

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The process id in ".<name>.pocketreel-<pid>.part", or 0 when entry is not such a name.
pid_t WriterOf(std::string_view entry, std::string_view prefix) {
    if (entry.size() <= prefix.size() + kSuffix.size() || !entry.starts_with(prefix) ||
        !entry.ends_with(kSuffix))
        return 0;
    const std::string_view digits =
        entry.substr(prefix.size(), entry.size() - prefix.size() - kSuffix.size());
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9' || pid > 100'000'000)
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

bool Running(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

void RemoveStale(const std::string& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t writer = WriterOf(entry->d_name, prefix);
        if (writer > 0 && writer != ::getpid() && !Running(writer))
            ::unlink((folder + "/" + entry->d_name).c_str());
    }
    ::closedir(dir);
}

} // namespace

TempOutput::TempOutput(std::string target) : m_target(std::move(target)) {
    const std::string folder = FolderOf(m_target);
    const std::string prefix = "." + NameOf(m_target) + std::string(kMarker);
    RemoveStale(folder, prefix);
    m_path = (folder == "/" ? "" : folder) + "/" + prefix + std::to_string(::getpid()) +
             std::string(kSuffix);
    ::unlink(m_path.c_str()); // a leftover of an earlier process with our id
}

TempOutput::~TempOutput() {
    if (!m_committed)
        Discard();
}

bool TempOutput::HasContent() const {
    struct stat info {};
    return ::stat(m_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool TempOutput::Commit(bool replace) {
    const bool renamed =
        replace ? std::rename(m_path.c_str(), m_target.c_str()) == 0 : RenameWithoutReplacing();
    if (renamed)
        m_committed = true;
    return renamed;
}

// The rename that fails with EEXIST when the target exists, atomically where the file
// system can: renameat2's RENAME_NOREPLACE, else a hard link (which never replaces) and
// the removal of the temporary name. A file system that offers neither (some FUSE ones)
// gets a look right before a plain rename.
bool TempOutput::RenameWithoutReplacing() {
    if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, m_target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false;
    if (::link(m_path.c_str(), m_target.c_str()) == 0) {
        ::unlink(m_path.c_str());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return false;
    struct stat info {};
    if (::lstat(m_target.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(m_path.c_str(), m_target.c_str()) == 0;
}

void TempOutput::Discard() {
    ::unlink(m_path.c_str());
}

} // namespace pocketreel::tools
