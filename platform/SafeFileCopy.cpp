/*
 * Copies a file so its destination name never shows partial data. CopyFileSafely stats the source,
 * creates a TemporaryFile in the folder with the source's permission bits and streams data into it
 * with CopyData. FinishTemporary then copies the source's times, syncs the file, renames it over
 * the name and syncs the folder. The TemporaryFile destructor removes the temporary name on every
 * return before the rename succeeds.
 */
#include "SafeFileCopy.h"

#include "FileDescriptor.h"
#include "core/TransferTemporaryName.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pocketreel {

namespace {

// Each read asks for up to 1 MiB, into one buffer allocated per copy.
constexpr std::size_t kChunkSize = 1 << 20;

// The file being written under a temporary name; it removes itself unless it took its real
// name, whichever way the copy ends.
class TemporaryFile {
public:
    TemporaryFile(int folderFd, mode_t mode) : m_folderFd(folderFd) {
        static std::atomic<std::uint64_t> counter{0};
        // O_EXCL makes a name that already exists fail with EEXIST; only that error tries the next
        // counter value, up to 100 names.
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_name = TransferTemporaryName(::getpid(), counter++);
            m_file = FileDescriptor(
                ::openat(folderFd, m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
            if (m_file.Valid() || errno != EEXIST)
                break;
        }
        if (!m_file.Valid())
            m_name.clear(); // not ours to remove
    }
    ~TemporaryFile() {
        if (m_name.empty())
            return;
        // The descriptor is closed before the name is removed; a name cleared by TakeName or by a
        // failed open is left alone.
        m_file.Close();
        ::unlinkat(m_folderFd, m_name.c_str(), 0);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool Valid() const { return m_file.Valid(); }
    int Fd() const { return m_file.Get(); }
    int Close() { return m_file.Close(); }
    // After a successful rename the name is cleared so the destructor leaves the file; a failed
    // rename leaves it for the destructor to delete.
    bool TakeName(const std::string& name) {
        if (::renameat(m_folderFd, m_name.c_str(), m_folderFd, name.c_str()) != 0)
            return false;
        m_name.clear();
        return true;
    }

private:
    const int m_folderFd;
    std::string m_name;
    FileDescriptor m_file;
};

bool WriteAll(const WriteFunction& write, int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write ? write(fd, data, size) : ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A write that stores nothing would loop forever, so it is taken as a full device and
            // reported with ENOSPC.
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Fills the temporary file from the source; the result says which side failed.
CopyResult CopyData(int from, int to, const WriteFunction& write, const BytesWritten& bytesWritten,
                    const std::atomic<bool>& cancel) {
    std::vector<char> buffer(kChunkSize);
    for (;;) {
        // cancel is checked before each chunk, so it takes effect within one read and write.
        if (cancel)
            return {CopyStatus::Cancelled, 0};
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {CopyStatus::SourceFailed, errno};
        if (got == 0)
            return {};
        if (!WriteAll(write, to, buffer.data(), static_cast<std::size_t>(got)))
            return {CopyStatus::DestinationFailed, errno};
        if (bytesWritten)
            bytesWritten(static_cast<std::uint64_t>(got));
    }
}

CopyResult FinishTemporary(TemporaryFile& temporary, const struct stat& sourceStatus, int folderFd,
                           const std::string& name) {
    const timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
    ::futimens(temporary.Fd(), times);
    // Any failure here, the rename included, reports that call's errno, and the destructor removes
    // the still-temporary file.
    if (::fsync(temporary.Fd()) != 0 || temporary.Close() != 0 || !temporary.TakeName(name) ||
        !FlushFolder(folderFd))
        return {CopyStatus::DestinationFailed, errno};
    return {};
}

} // namespace

bool FlushFolder(int folderFd) {
    // EINVAL and EROFS mean the folder cannot be synced rather than that syncing failed, so both
    // count as flushed.
    return ::fsync(folderFd) == 0 || errno == EINVAL || errno == EROFS;
}

CopyResult CopyFileSafely(const std::string& source, int folderFd, const std::string& name,
                          const WriteFunction& write, const BytesWritten& bytesWritten,
                          const std::atomic<bool>& cancel) {
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat sourceStatus {};
    if (!from.Valid() || ::fstat(from.Get(), &sourceStatus) != 0)
        return {CopyStatus::SourceFailed, errno};
    ::posix_fadvise(from.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    TemporaryFile temporary(folderFd, sourceStatus.st_mode & 0777);
    if (!temporary.Valid())
        return {CopyStatus::DestinationFailed, errno};
    const CopyResult result = CopyData(from.Get(), temporary.Fd(), write, bytesWritten, cancel);
    if (result.Status != CopyStatus::Done)
        return result;
    return FinishTemporary(temporary, sourceStatus, folderFd, name);
}

} // namespace pocketreel
