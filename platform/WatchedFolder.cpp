/*
 * Keeps a name-ordered map of the entries that pass the filter, fed by FolderChangeWatch: when a
 * report cannot say what changed, ReadAll rebuilds the map; otherwise ReadNamed looks up only the
 * reported names.
 */
#include "WatchedFolder.h"

namespace pocketreel {

WatchedFolder::WatchedFolder(NameFilter wanted, int readAllEvery)
    : m_wanted(std::move(wanted)), m_watch(readAllEvery) {}

bool WatchedFolder::Update(const std::string& folder) {
    const FolderChanges changes = m_watch.Look(folder);
    // The result is ReadNamed's: false when no reported name passes the filter.
    if (!changes.Everything)
        return ReadNamed(folder, changes.Names);
    ReadAll(folder);
    return true;
}

std::vector<FolderEntry> WatchedFolder::Entries() const {
    std::vector<FolderEntry> entries;
    entries.reserve(m_entries.size());
    for (const auto& [name, entry] : m_entries)
        entries.push_back(entry);
    return entries;
}

void WatchedFolder::ReadAll(const std::string& folder) {
    // Cleared first so entries that vanished from the folder do not linger.
    m_entries.clear();
    for (FolderEntry& entry : ReadFolderEntries(folder, m_wanted))
        m_entries.insert_or_assign(entry.Name, std::move(entry));
}

bool WatchedFolder::ReadNamed(const std::string& folder, const std::set<std::string>& names) {
    bool lookedUp = false;
    for (const std::string& name : names) {
        // Names the filter rejects neither change the map nor count as looked up.
        if (!m_wanted(name))
            continue;
        lookedUp = true;
        // A name that no longer reads as an entry is dropped from the map.
        if (std::optional<FolderEntry> entry = ReadFolderEntry(folder, name))
            m_entries.insert_or_assign(name, std::move(*entry));
        else
            m_entries.erase(name);
    }
    return lookedUp;
}

} // namespace pocketreel
