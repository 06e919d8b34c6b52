#include "app/LengthReader.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <optional>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

// The probe gives up by itself after 10 s; a read that has not answered some time after that
// is held where the probe cannot see its time run out.
constexpr std::chrono::milliseconds kReadLimit{15'000};
// A read stopped at the reader's end answers at its next look at the cancel, within
// moments; so much is waited for, that no read is still inside FFmpeg when the program ends.
constexpr std::chrono::milliseconds kEndGrace{1'000};

const QEvent::Type kStartThreads = static_cast<QEvent::Type>(QEvent::registerEventType());

pocketreel::MediaLength Failed(std::string why) {
    return {std::move(why), false, std::nullopt};
}

} // namespace

struct LengthReader::Shared {
    std::mutex mutex;
    std::condition_variable wake; // a request, a read's answer, a cancel or the end
    std::deque<Request> queue;
    bool stopping = false;
    // Raised by cancel: a read of an earlier generation stops and is not answered.
    std::atomic<std::uint64_t> generation{0};
    int running = 0;    // reads whose thread has not ended
    int leftBehind = 0; // of those, the ones nobody waits for any more
    int overdue = 0;    // of those, the ones left behind for taking too long
};

// One file's read, shared by its thread and the reader thread waiting for it.
struct LengthReader::Read {
    std::atomic<bool> abandoned{false};
    // Under the shared lock:
    std::optional<pocketreel::MediaLength> length;
    bool leftBehind = false;
    bool overdue = false;
};

// A thread a core: reading is mostly parsing, and a busy disk serves few readers better.
LengthReader::LengthReader(QObject* parent)
    : LengthReader(&pocketreel::ReadMediaLength, kReadLimit, parent) {}

LengthReader::LengthReader(ReadFunction read, std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent), m_read(std::move(read)), m_limit(limit),
      m_shared(std::make_shared<Shared>()),
      m_cores(static_cast<std::size_t>(std::max(1U, std::thread::hardware_concurrency()))) {}

LengthReader::~LengthReader() {
    Shared& shared = *m_shared;
    {
        const std::lock_guard lock(shared.mutex);
        shared.stopping = true;
        shared.queue.clear();
        ++shared.generation;
    }
    shared.wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    std::unique_lock lock(shared.mutex);
    shared.wake.wait_for(lock, kEndGrace, [&shared] { return shared.running == shared.overdue; });
}

void LengthReader::read(std::uint64_t ticket, const std::string& path) {
    ++m_unanswered;
    queue({ticket, path, m_shared->generation.load(), {}, {}}, false);
}

void LengthReader::runFirst(std::function<void()> work, std::function<void()> done) {
    queue({0, {}, m_shared->generation.load(), std::move(work), std::move(done)}, true);
}

void LengthReader::queue(Request request, bool first) {
    {
        const std::lock_guard lock(m_shared->mutex);
        if (first)
            m_shared->queue.push_front(std::move(request));
        else
            m_shared->queue.push_back(std::move(request));
    }
    if (!m_threads.empty()) {
        m_shared->wake.notify_all();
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
// another loads would wait for the loader, here on the owner's thread. The threads of the
// reads themselves are started by the reader threads, never by the owner's.
void LengthReader::startThreads() {
    const std::lock_guard lock(m_shared->mutex);
    while (m_threads.size() < m_cores)
        m_threads.emplace_back([this] { work(); });
    m_shared->wake.notify_all();
}

void LengthReader::cancel() {
    {
        const std::lock_guard lock(m_shared->mutex);
        std::erase_if(m_shared->queue, [](const Request& request) { return !request.task; });
        ++m_shared->generation;
    }
    m_shared->wake.notify_all();
    m_unanswered = 0;
}

void LengthReader::work() {
    Shared& shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.wake.wait(lock, [&shared] { return shared.stopping || !shared.queue.empty(); });
        if (shared.stopping)
            return;
        Request request = std::move(shared.queue.front());
        shared.queue.pop_front();
        if (request.task) {
            lock.unlock();
            request.task();
            if (request.done)
                QMetaObject::invokeMethod(this, std::move(request.done), Qt::QueuedConnection);
            lock.lock();
        } else if (shared.leftBehind >= kMostLeftBehind) {
            answer(request, Failed("it was not read, as the reads of earlier files never ended"));
        } else {
            readFile(request, lock);
        }
    }
}

void LengthReader::readFile(const Request& request, std::unique_lock<std::mutex>& lock) {
    Shared& shared = *m_shared;
    const auto read = std::make_shared<Read>();
    ++shared.running;
    lock.unlock();
    try {
        // The thread holds what it needs, never the reader: it may end after the reader.
        std::thread([shared = m_shared, read, readFunction = m_read, path = request.path] {
            pocketreel::MediaLength length =
                readFunction(path, [&read] { return read->abandoned.load(); });
            const std::lock_guard lock(shared->mutex);
            read->length = std::move(length);
            --shared->running;
            shared->leftBehind -= read->leftBehind ? 1 : 0;
            shared->overdue -= read->overdue ? 1 : 0;
            shared->wake.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        lock.lock();
        --shared.running;
        answer(request, Failed(std::string("it could not be read (") + error.what() + ")"));
        return;
    }
    lock.lock();
    const auto cancelled = [&shared, &request] {
        return shared.stopping || shared.generation != request.generation;
    };
    shared.wake.wait_until(lock, Clock::now() + m_limit,
                           [&] { return read->length.has_value() || cancelled(); });
    if (read->length) {
        if (!cancelled())
            answer(request, *read->length);
        return;
    }
    // Stopped, cancelled or out of time: the read stops at its next look at the cancel, or
    // never, when something holds it; either way nobody waits for it.
    read->abandoned = true;
    read->leftBehind = true;
    ++shared.leftBehind;
    if (!cancelled()) {
        read->overdue = true;
        ++shared.overdue;
        answer(request, Failed("it did not open in time"));
    }
}

// Queued to the owner's thread; an answer that arrives after a cancel is dropped there.
void LengthReader::answer(const Request& request, const pocketreel::MediaLength& length) {
    QMetaObject::invokeMethod(
        this,
        [this, ticket = request.ticket, generation = request.generation, length] {
            if (generation != m_shared->generation)
                return;
            --m_unanswered;
            emit lengthRead(ticket, length);
        },
        Qt::QueuedConnection);
}
