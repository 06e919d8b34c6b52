#include "app/LengthReader.h"

#include <algorithm>

// A thread a core: reading is mostly parsing, and a busy disk serves few readers better.
LengthReader::LengthReader(QObject* parent)
    : QObject(parent),
      m_cores(static_cast<std::size_t>(std::max(1U, std::thread::hardware_concurrency()))) {}

LengthReader::~LengthReader() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    ++m_generation;
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void LengthReader::read(std::uint64_t ticket, const std::string& path) {
    ++m_unanswered;
    queue({ticket, path, m_generation.load(), {}}, false);
}

void LengthReader::runFirst(std::function<void()> work) {
    queue({0, {}, m_generation.load(), std::move(work)}, true);
}

void LengthReader::queue(Request request, bool first) {
    const std::lock_guard lock(m_mutex);
    if (first)
        m_queue.push_front(std::move(request));
    else
        m_queue.push_back(std::move(request));
    // All threads start at the first request, while they cannot take it yet: a thread that
    // has started reading loads FFmpeg's libraries, and starting another thread meanwhile
    // would wait for the loader, here on the UI thread.
    while (m_threads.size() < m_cores)
        m_threads.emplace_back([this] { work(); });
    m_wake.notify_one();
}

void LengthReader::cancel() {
    {
        const std::lock_guard lock(m_mutex);
        m_queue.clear();
    }
    ++m_generation;
    m_unanswered = 0;
}

void LengthReader::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idleThreads;
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        --m_idleThreads;
        if (m_stopping)
            return;
        Request request = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        if (request.task) {
            request.task();
            lock.lock();
            continue;
        }
        const auto cancelled = [this, &request] { return m_generation != request.generation; };
        const pocketreel::MediaLength length = pocketreel::ReadMediaLength(request.path, cancelled);
        if (!cancelled())
            answer(request, length);
        lock.lock();
    }
}

// Queued to the owner's thread; an answer that arrives after a cancel is dropped there.
void LengthReader::answer(const Request& request, const pocketreel::MediaLength& length) {
    QMetaObject::invokeMethod(
        this,
        [this, ticket = request.ticket, generation = request.generation, length] {
            if (generation != m_generation)
                return;
            --m_unanswered;
            emit lengthRead(ticket, length);
        },
        Qt::QueuedConnection);
}
