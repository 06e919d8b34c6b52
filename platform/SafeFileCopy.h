#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace pocketreel {

using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
using BytesWritten = std::function<void(std::uint64_t bytes)>;

enum class CopyStatus { Done, Cancelled, SourceFailed, DestinationFailed };

struct CopyResult {
    CopyStatus Status = CopyStatus::Done;
    int Error = 0; // errno of the failure
};

// Copies a regular file into an open folder (a descriptor from OpenFolder) under name, so
// that the name only ever holds a complete, flushed file: the data goes to a temporary file
// in the folder (TransferTemporaryName), which is flushed, given the source's times,
// renamed over the name, and the folder flushed. On any failure or cancel the temporary
// file is removed and the name is left as it was. Every step goes through the folder's
// descriptor, so the temporary file can still be removed when the folder's path no longer
// leads to it (a device unmounted while it was being written). write defaults to ::write.
CopyResult CopyFileSafely(const std::string& source, int folderFd, const std::string& name,
                          const WriteFunction& write, const BytesWritten& bytesWritten,
                          const std::atomic<bool>& cancel);

// Flushes an open folder's entries to the device. File systems that cannot flush a folder
// count as flushed.
bool FlushFolder(int folderFd);

} // namespace pocketreel
