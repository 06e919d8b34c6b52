#pragma once

#include <optional>
#include <string>

namespace pocketreel {

// The folder of this user's session where the program keeps what only lives while it runs
// (its lock and its socket): $XDG_RUNTIME_DIR/PocketReel, or /tmp/PocketReel-<uid> when the
// session has no runtime folder. Created with mode 0700 when missing. Nothing is returned
// unless the folder is a real folder (no link), owned by this user and closed to everyone
// else, so no other user can take the program's place or listen in.
std::optional<std::string> SessionFolder();

// The same for a given runtime folder ("" when the session has none) and user.
std::optional<std::string> SessionFolder(const std::string& runtimeFolder, unsigned userId);

} // namespace pocketreel
