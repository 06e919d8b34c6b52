#pragma once

#include <functional>
#include <string_view>

namespace pocketreel {

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    void Reset(int fd);
    void Close();

private:
    int m_fd;
};

// A pipe to a child process. Both ends are close-on-exec, so no other program the process
// starts (on any thread) inherits them, and numbered above lowestTaken, so placing an end on
// a low number in the child never overwrites another end there. The read end does not
// block. False (errno set) when it cannot be made.
bool MakePipe(Descriptor& readEnd, Descriptor& writeEnd, int lowestTaken);

// Hands over what the pipe holds now, without waiting; closes it at its end (every writer
// gone).
void ReadAvailable(Descriptor& pipe, const std::function<void(std::string_view data)>& onData);

} // namespace pocketreel
