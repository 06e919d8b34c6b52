#pragma once

#include "core/VideoListing.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocketreel {

using NameFilter = std::function<bool(std::string_view name)>;

// The entries directly in a folder whose names pass the filter, with their kind, size and
// last-write time (links are followed). A folder that is missing or cannot be read has no
// entries. Only the entries that pass are looked up, which keeps big folders cheap.
std::vector<FolderEntry> ReadFolderEntries(const std::string& folder, const NameFilter& wanted);

// The one entry of that name in a folder, as ReadFolderEntries would report it; nullopt when
// the folder holds no entry of that name.
std::optional<FolderEntry> ReadFolderEntry(const std::string& folder, const std::string& name);

} // namespace pocketreel
