#include "TempOutput.h"

#include "StaleTemporaries.h"
#include "TransferTemporaryName.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace pocketreel::tools {

namespace {

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

} // namespace

TempOutput::TempOutput(std::string target) : m_target(std::move(target)) {
    const std::string folder = FolderOf(m_target);
    // What ended front-ends (and transfers) left in this folder goes before it is written.
    pocketreel::RemoveStaleTemporaries(folder);
    m_path = (folder == "/" ? "" : folder) + "/" +
             pocketreel::EncoderTemporaryName(NameOf(m_target), ::getpid());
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
