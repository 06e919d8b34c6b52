/*
 * Keeps an open descriptor only when the table proves to lie on procfs. Changed then either polls
 * that descriptor for POLLPRI without waiting, or rereads the whole file and compares it with the
 * copy from the previous look.
 */
#include "MountTableWatch.h"

#include "FileText.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/vfs.h>

namespace pocketreel {

namespace {

bool OnProcFileSystem(int fd) {
    struct statfs status {};
    return ::fstatfs(fd, &status) == 0 && status.f_type == PROC_SUPER_MAGIC;
}

} // namespace

MountTableWatch::MountTableWatch(std::string table) : m_table(std::move(table)) {
    FileDescriptor opened(::open(m_table.c_str(), O_RDONLY | O_CLOEXEC));
    if (opened.Valid() && OnProcFileSystem(opened.Get()))
        m_kernelTable = std::move(opened);
}

bool MountTableWatch::Changed() {
    bool changed = !m_looked;
    m_looked = true;
    if (m_kernelTable.Valid()) {
        // The signal is taken by the poll that sees it: each change is reported once.
        pollfd table{m_kernelTable.Get(), POLLPRI, 0};
        if (::poll(&table, 1, 0) > 0 && (table.revents & (POLLPRI | POLLERR)))
            changed = true;
        return changed;
    }
    // An unreadable table reads as none, so a table that turns unreadable or readable again also
    // counts as a change.
    std::optional<std::string> content = ReadWholeFile(m_table);
    if (content != m_content) {
        m_content = std::move(content);
        changed = true;
    }
    return changed;
}

} // namespace pocketreel
