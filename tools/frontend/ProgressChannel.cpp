#include "ProgressChannel.h"

#include "ProcessRunner.h"
#include "ProgressLine.h"

#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>

namespace pocketreel::tools {

ProgressChannel ProgressChannel::FromEnvironment() {
    ProgressChannel channel;
    const char* value = std::getenv(kProgressFdVariable);
    if (!value)
        return channel;
    const std::string_view text(value);
    int fd = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), fd);
    ::unsetenv(kProgressFdVariable);
    if (error != std::errc() || end != text.data() + text.size() || fd < 3)
        return channel;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
        return channel;
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    channel.m_fd = fd;
    return channel;
}

void ProgressChannel::Report(std::int64_t doneUs, std::int64_t totalUs) const {
    if (m_fd < 0 || totalUs <= 0)
        return;
    const std::string line = ProgressLine(doneUs, totalUs);
    // One short write to a pipe is whole or nothing; a gone reader gives EPIPE (SIGPIPE is
    // ignored), a full pipe EAGAIN: either way the line is dropped.
    [[maybe_unused]] const ssize_t written = ::write(m_fd, line.data(), line.size());
}

} // namespace pocketreel::tools
