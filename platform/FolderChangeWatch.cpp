#include "FolderChangeWatch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>

namespace pocketreel {

namespace {

// An entry appears, goes or is written; or the folder itself goes away.
constexpr std::uint32_t kWatchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                         IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF |
                                         IN_MOVE_SELF | IN_ONLYDIR;

// The watch is gone or can no longer be trusted (IN_IGNORED follows each of the others).
constexpr std::uint32_t kWatchLost = IN_IGNORED | IN_UNMOUNT | IN_DELETE_SELF | IN_MOVE_SELF;

// Well beyond this many named changes one read of the whole folder costs less.
constexpr std::size_t kMostNames = 512;

} // namespace

FolderChangeWatch::FolderChangeWatch(int readAllEvery)
    : m_reports(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
      m_readAllEvery(std::max(1, readAllEvery)) {}

FolderChangeWatch::~FolderChangeWatch() = default;

FolderChanges FolderChangeWatch::Look(const std::string& folder) {
    FolderChanges changes;
    if (folder != m_folder) {
        Forget();
        m_folder = folder;
    }
    if (!TakeReports(changes))
        Unwatch();
    if (m_watch < 0) {
        // A folder still missing has nothing new to read.
        const bool wasMissing = m_missing;
        Rewatch();
        if (!wasMissing || !m_missing)
            changes.Everything = true;
    } else if (++m_looksSinceReadAll >= m_readAllEvery) {
        // Also points the watch at the folder now under that path, should it have been
        // replaced unseen (a parent folder renamed).
        Rewatch();
        changes.Everything = true;
    }
    if (changes.Everything || changes.Names.size() > kMostNames) {
        changes.Everything = true;
        changes.Names.clear();
        m_looksSinceReadAll = 0;
    }
    return changes;
}

void FolderChangeWatch::Forget() {
    Unwatch();
    m_missing = false;
}

// Empties the queue of reports; false when the watch was lost.
bool FolderChangeWatch::TakeReports(FolderChanges& changes) {
    if (!m_reports.Valid())
        return false;
    bool kept = true;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(m_reports.Get(), buffer, sizeof buffer);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof event;
            at += static_cast<ssize_t>(sizeof event + event.len);
            if (event.mask & IN_Q_OVERFLOW) {
                changes.Everything = true;
                continue;
            }
            // Reports of a folder watched before still wait in the queue; watch numbers are
            // never handed out twice.
            if (event.wd != m_watch)
                continue;
            if (event.mask & kWatchLost) {
                kept = false;
                changes.Everything = true;
            } else if (event.len == 0 || name[0] == '\0') {
                changes.Everything = true; // the folder's own permissions, say
            } else if (!changes.Everything) {
                changes.Names.emplace(name);
            }
        }
    }
    return kept;
}

void FolderChangeWatch::Rewatch() {
    const int watch = m_reports.Valid() && !m_folder.empty()
                          ? ::inotify_add_watch(m_reports.Get(), m_folder.c_str(), kWatchedEvents)
                          : -1;
    // Any other failure (the kernel's watches used up, say) leaves the folder unwatched
    // but there, to be read at every look.
    m_missing = watch < 0 && m_reports.Valid() && (errno == ENOENT || errno == ENOTDIR);
    if (watch != m_watch)
        Unwatch();
    m_watch = watch;
    m_looksSinceReadAll = 0;
}

void FolderChangeWatch::Unwatch() {
    if (m_watch >= 0)
        ::inotify_rm_watch(m_reports.Get(), m_watch);
    m_watch = -1;
}

} // namespace pocketreel
