#pragma once

#include "FolderSpace.h"
#include "core/TransferRoom.h"
#include "core/TransferSources.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pocketreel {

enum class ReplaceAnswer { Yes, YesToAll, No, Cancel };

// How a transfer talks to whoever runs it. Every member may be left empty.
struct TransferEvents {
    // Bytes done so far of the whole operation, and its total.
    std::function<void(std::uint64_t done, std::uint64_t total)> Progress;
    // A file of the same name is in the destination: replace it? (Empty: never replace.)
    std::function<ReplaceAnswer(const std::string& destinationPath)> AskReplace;
    // An error in words for the user; the operation stops after it.
    std::function<void(const std::string& text)> ReportError;
    // The files do not fit on the destination, so nothing was written and the operation
    // stops. (Empty: said through ReportError in NotEnoughRoomText's words.)
    std::function<void(const RoomCheck& room)> ReportNoRoom;
    // The room on the destination's file system, given its open folder; FolderSpaceAt
    // unless a test stands in a small device.
    std::function<std::optional<FolderSpace>(int folderFd)> QuerySpace;
    // Writes to a destination file; ::write unless a test stands in a failing device.
    std::function<ssize_t(int fd, const void* data, std::size_t size)> Write;
};

struct TransferOutcome {
    bool Failed = false;
    bool Cancelled = false;
};

// Copies or moves files, in order, into one folder under their own names; nothing is ever
// renamed. First the temporary files that ended transfers left in the folder are removed
// (RemoveStaleTemporaries) and the room checked: when the files that will be written do not
// fit in the free space (RoomNeeded), nothing is written. A move within one file system is
// a rename. Otherwise each file is written under a temporary name in the destination,
// flushed to the device with its folder, renamed into place, and only then (for a move) is
// the source removed. A failure or cancel leaves every source that is not yet at its
// destination untouched and no partial or temporary file. Files already transferred stay
// transferred. The folder is opened once: should its path stop leading to it (the device
// pulled out), the transfer stops rather than write elsewhere.
TransferOutcome TransferFiles(const std::vector<std::string>& sources,
                              const std::string& destinationFolder, TransferKind kind,
                              const TransferEvents& events, const std::atomic<bool>& cancel);

} // namespace pocketreel
