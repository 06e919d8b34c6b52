/*
 * Hands file contents from callers to one background thread under one mutex and condition
 * variable. Write fills a single waiting slot and bumps a counter. The thread empties the slot,
 * writes without holding the lock, then records the counter value it took, which Flush waits for.
 */
#include "platform/LatestFileWriter.h"

#include "platform/FileText.h"

#include <utility>

namespace pocketreel {

LatestFileWriter::LatestFileWriter(std::string path)
    : m_path(std::move(path)), m_thread([this] { Run(); }) {}

LatestFileWriter::~LatestFileWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void LatestFileWriter::Write(std::string content) {
    {
        std::lock_guard lock(m_mutex);
        m_waiting = std::move(content);
        ++m_handedOver;
    }
    m_changed.notify_all();
}

void LatestFileWriter::Flush() {
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_handedOver;
    m_changed.wait(lock, [&] { return m_written >= target; });
}

bool LatestFileWriter::LastWriteFailed() const {
    std::lock_guard lock(m_mutex);
    return m_lastFailed;
}

void LatestFileWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_waiting.has_value() || m_ending; });
        // Ending is honoured only when nothing is waiting, so the destructor still gets pending
        // content written before join.
        if (!m_waiting)
            return;
        std::string content = std::move(*m_waiting);
        m_waiting.reset();
        // The count is taken together with the content, so a Write during the disk write raises
        // the counter past it and Flush keeps waiting for that one.
        const std::uint64_t count = m_handedOver;
        lock.unlock();
        const bool written = ReplaceFileAtomically(m_path, content);
        lock.lock();
        m_written = count;
        m_lastFailed = !written;
        m_changed.notify_all();
    }
}

} // namespace pocketreel
