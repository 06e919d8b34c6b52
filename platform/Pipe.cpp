/*
 * Owns descriptors and builds the runner's pipes. MakePipe moves both ends of a close-on-exec pair
 * above lowestTaken and makes only the read end non-blocking. ReadAvailable drains that end until
 * it would block or is done.
 */
#include "Pipe.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace pocketreel {

void Descriptor::Reset(int fd) {
    Close();
    m_fd = fd;
}

void Descriptor::Close() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool MakePipe(Descriptor& readEnd, Descriptor& writeEnd, int lowestTaken) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    // These close the original, possibly low-numbered ends on return; only the moved copies are
    // kept.
    Descriptor first(ends[0]);
    Descriptor second(ends[1]);
    readEnd.Reset(::fcntl(ends[0], F_DUPFD_CLOEXEC, lowestTaken + 1));
    writeEnd.Reset(::fcntl(ends[1], F_DUPFD_CLOEXEC, lowestTaken + 1));
    return readEnd.Valid() && writeEnd.Valid() && ::fcntl(readEnd.Get(), F_SETFL, O_NONBLOCK) == 0;
}

void ReadAvailable(Descriptor& pipe, const std::function<void(std::string_view data)>& onData) {
    std::array<char, 4096> buffer;
    while (pipe.Valid()) {
        const ssize_t n = ::read(pipe.Get(), buffer.data(), buffer.size());
        if (n > 0) {
            onData(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
            pipe.Close();
        } else if (errno != EINTR) {
            return;
        }
    }
}

} // namespace pocketreel
