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

// Copies a regular file to destination (a full path) so that the destination name only
// ever holds a complete, flushed file: the data goes to a hidden temporary file beside it,
// which is flushed, given the source's times, renamed over the destination name, and the
// folder flushed. On failure or cancel the temporary file is removed and the destination
// name is left as it was. write defaults to ::write.
CopyResult CopyFileSafely(const std::string& source, const std::string& destination,
                          const WriteFunction& write, const BytesWritten& bytesWritten,
                          const std::atomic<bool>& cancel);

// Flushes a folder's entries to the device. File systems that cannot flush a folder count
// as flushed.
bool FlushFolder(const std::string& folder);

} // namespace pocketreel
