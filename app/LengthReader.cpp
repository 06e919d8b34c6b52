#include "app/LengthReader.h"

#include <QCoreApplication>
#include <QEvent>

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
    queue({ticket, path, m_generation.load(), {}, {}}, false);
}

void LengthReader::runFirst(std::function<void()> work, std::function<void()> done) {
    queue({0, {}, m_generation.load(), std::move(work), std::move(done)}, true);
}

namespace {

const QEvent::Type kStartThreads = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

void LengthReader::queue(Request request, bool first) {
    {
        const std::lock_guard lock(m_mutex);
        if (first)
            m_queue.push_front(std::move(request));
        else
            m_queue.push_back(std::move(request));
    }
    if (!m_threads.empty()) {
        m_wake.notify_one();
        return;
    }
    // The threads start once the owner's thread has painted what it was asked to paint so far
    // (paints are posted at low priority too, and come first): the first reads load FFmpeg's
    // libraries, which holds glibc's loader lock for a while, and a paint that starts a helper
    // thread meanwhile, as Qt's raster engine does for large fills, would wait for it.
    if (!m_startPosted) {
        m_startPosted = true;
        QCoreApplication::postEvent(this, new QEvent(kStartThreads), Qt::LowEventPriority);
    }
}

void LengthReader::customEvent(QEvent* event) {
    if (event->type() == kStartThreads)
        startThreads();
}

// All threads start together, before any of them can load a library: starting one while
// another loads would wait for the loader, here on the owner's thread.
void LengthReader::startThreads() {
    const std::lock_guard lock(m_mutex);
    while (m_threads.size() < m_cores)
        m_threads.emplace_back([this] { work(); });
    m_wake.notify_all();
}

void LengthReader::cancel() {
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_queue, [](const Request& request) { return !request.task; });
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
            if (request.done)
                QMetaObject::invokeMethod(this, std::move(request.done), Qt::QueuedConnection);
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
