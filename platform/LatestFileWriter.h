#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace pocketreel {

// Writes a file's newest content on a thread of its own, so whoever hands it over never waits
// for the disk: each write replaces the file atomically (ReplaceFileAtomically: a temporary
// file beside it, flushed with fsync, renamed over it). Content handed over while a write is
// under way replaces what was still waiting, so only the newest is written next.
class LatestFileWriter {
public:
    explicit LatestFileWriter(std::string path);
    // Writes what is still waiting, then ends its thread.
    ~LatestFileWriter();
    LatestFileWriter(const LatestFileWriter&) = delete;
    LatestFileWriter& operator=(const LatestFileWriter&) = delete;

    // Returns at once.
    void Write(std::string content);
    // Returns once everything handed over so far is on the disk (or failed to get there).
    void Flush();
    // Whether the latest write that ended failed.
    bool LastWriteFailed() const;

private:
    void Run();

    const std::string m_path;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<std::string> m_waiting;
    std::uint64_t m_handedOver = 0; // counts the contents handed over
    std::uint64_t m_written = 0;    // the count the latest ended write had
    bool m_lastFailed = false;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace pocketreel
