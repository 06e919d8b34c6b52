#pragma once

#include <unistd.h>
#include <utility>

namespace pocketreel {

// An open file or folder that closes itself. Close() reports the close's own failure,
// which for a file being written can be the first sign of a failing device.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(FileDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    // Hands the descriptor over to whoever closes it from now on.
    int Release() { return std::exchange(m_fd, -1); }
    int Close() {
        const int result = m_fd >= 0 ? ::close(m_fd) : 0;
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Opens a folder for reading its entries, flushing it and working inside it by descriptor.
FileDescriptor OpenFolder(const char* path);

} // namespace pocketreel
