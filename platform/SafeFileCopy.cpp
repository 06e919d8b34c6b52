#include "SafeFileCopy.h"

#include "Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pocketreel {

namespace {

constexpr std::size_t kChunkSize = 1 << 20;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind(kPathSeparator);
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Close() {
        const int result = m_fd >= 0 ? ::close(m_fd) : 0;
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// A hidden name beside the destination that nothing else uses; the lists never show it.
FileDescriptor CreateTemporary(const std::string& destination, mode_t mode, std::string& path) {
    static std::atomic<unsigned> counter{0};
    const std::string stem =
        FolderOf(destination) + "." + FileNameTail(destination) + "." + std::to_string(::getpid());
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = stem + "-" + std::to_string(counter++) + ".part";
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return FileDescriptor(fd);
    }
    errno = EEXIST;
    return FileDescriptor(-1);
}

bool WriteAll(const WriteFunction& write, int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write ? write(fd, data, size) : ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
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

CopyResult FinishTemporary(FileDescriptor& temporary, const struct stat& sourceStatus,
                           const std::string& temporaryPath, const std::string& destination) {
    const timespec times[2] = {sourceStatus.st_atim, sourceStatus.st_mtim};
    ::futimens(temporary.Get(), times);
    if (::fsync(temporary.Get()) != 0 || temporary.Close() != 0)
        return {CopyStatus::DestinationFailed, errno};
    if (::rename(temporaryPath.c_str(), destination.c_str()) != 0)
        return {CopyStatus::DestinationFailed, errno};
    if (!FlushFolder(FolderOf(destination)))
        return {CopyStatus::DestinationFailed, errno};
    return {};
}

} // namespace

bool FlushFolder(const std::string& folder) {
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid())
        return false;
    return ::fsync(fd.Get()) == 0 || errno == EINVAL || errno == EROFS;
}

CopyResult CopyFileSafely(const std::string& source, const std::string& destination,
                          const WriteFunction& write, const BytesWritten& bytesWritten,
                          const std::atomic<bool>& cancel) {
    FileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat sourceStatus {};
    if (!from.Valid() || ::fstat(from.Get(), &sourceStatus) != 0)
        return {CopyStatus::SourceFailed, errno};
    ::posix_fadvise(from.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    std::string temporaryPath;
    FileDescriptor temporary =
        CreateTemporary(destination, sourceStatus.st_mode & 0777, temporaryPath);
    if (!temporary.Valid())
        return {CopyStatus::DestinationFailed, errno};

    CopyResult result = CopyData(from.Get(), temporary.Get(), write, bytesWritten, cancel);
    if (result.Status == CopyStatus::Done)
        result = FinishTemporary(temporary, sourceStatus, temporaryPath, destination);
    if (result.Status != CopyStatus::Done) {
        temporary.Close();
        const int error = result.Error;
        ::unlink(temporaryPath.c_str());
        result.Error = error;
    }
    return result;
}

} // namespace pocketreel
