#pragma once

#include "FileDescriptor.h"

#include <set>
#include <string>

namespace pocketreel {

// What may have changed in a folder since it was last looked at.
struct FolderChanges {
    bool Everything = false;     // anything may have: the folder has to be read in full
    std::set<std::string> Names; // otherwise, the entries added, removed or written
    bool Any() const { return Everything || !Names.empty(); }
};

// Follows one folder through the kernel's change reports (inotify), so that looking at a
// folder nobody touched costs one system call instead of a lookup of every entry. The
// reports cover what this machine does to the folder's own entries; a change made by
// another machine (a network share) or through another name of a file (a hard link in
// another folder) is never reported, so every readAllEvery-th look says Everything anyway.
class FolderChangeWatch {
public:
    static constexpr int kReadAllEvery = 20;

    explicit FolderChangeWatch(int readAllEvery = kReadAllEvery);
    ~FolderChangeWatch();
    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

    // The changes since the previous look at the same folder. The first look at a folder
    // says Everything and starts watching before the caller reads it, so nothing done
    // during that read is missed. Everything too after the kernel dropped reports, after
    // the folder itself was removed, renamed, changed or unmounted, and at every look while
    // it cannot be watched (the kernel's watches used up). A missing folder is looked for
    // at each look and says Everything once when it goes and once when it comes.
    FolderChanges Look(const std::string& folder);

    // The next look says Everything and watches the folder afresh.
    void Forget();

private:
    bool TakeReports(FolderChanges& changes);
    void Rewatch();
    void Unwatch();

    FileDescriptor m_reports;
    int m_watch = -1;
    std::string m_folder;
    int m_readAllEvery;
    int m_looksSinceReadAll = 0;
    bool m_missing = false; // at the last attempt to watch it
};

} // namespace pocketreel
