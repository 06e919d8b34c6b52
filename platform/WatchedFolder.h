#pragma once

#include "FolderChangeWatch.h"
#include "FolderEntries.h"

#include <map>
#include <string>
#include <vector>

namespace pocketreel {

// The entries of one folder whose names pass a filter, kept up to date through the folder's
// change reports: the folder is read in full only when the reports cannot say what changed,
// otherwise only the entries they name are looked up again.
class WatchedFolder {
public:
    explicit WatchedFolder(NameFilter wanted, int readAllEvery = FolderChangeWatch::kReadAllEvery);

    // Brings the entries up to date with the folder at that path (another path than last
    // time starts afresh). True when the folder was looked at again: a change to an entry
    // that passes the filter was reported, or the folder was read in full; the entries may
    // differ then, and only then.
    bool Update(const std::string& folder);

    // As ReadFolderEntries would report them now, in name order.
    std::vector<FolderEntry> Entries() const;

    // The next Update reads the whole folder.
    void Forget() { m_watch.Forget(); }

private:
    void ReadAll(const std::string& folder);
    bool ReadNamed(const std::string& folder, const std::set<std::string>& names);

    NameFilter m_wanted;
    FolderChangeWatch m_watch;
    std::map<std::string, FolderEntry> m_entries;
};

} // namespace pocketreel
