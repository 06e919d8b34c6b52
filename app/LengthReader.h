#pragma once

#include "platform/MediaLength.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reads the lengths of video files on threads of its own, one a core at most, so the window
// never waits on a file. Each answer reaches the thread that made the reader as lengthRead,
// in the order the reads end.
class LengthReader : public QObject {
    Q_OBJECT

public:
    explicit LengthReader(QObject* parent = nullptr);
    // Stops the reads under way and waits for the threads to end.
    ~LengthReader() override;
    LengthReader(const LengthReader&) = delete;
    LengthReader& operator=(const LengthReader&) = delete;

    // Queues a file; its answer carries the ticket.
    void read(std::uint64_t ticket, const std::string& path);
    // Runs work on one of the reader's threads before the files queued so far, then done (if
    // any) on the owner's thread.
    void runFirst(std::function<void()> work, std::function<void()> done = {});
    // Drops the queued files and stops the reads under way; none of them is answered. Work
    // queued with runFirst still runs.
    void cancel();
    // Files asked for whose answer has not arrived yet.
    int unanswered() const { return m_unanswered; }

signals:
    void lengthRead(std::uint64_t ticket, const pocketreel::MediaLength& length);

protected:
    void customEvent(QEvent* event) override;

private:
    struct Request {
        std::uint64_t ticket;
        std::string path;
        std::uint64_t generation;
        std::function<void()> task; // instead of a file, when set
        std::function<void()> done; // after the task, on the owner's thread
    };

    void queue(Request request, bool first);
    void startThreads();
    void work();
    void answer(const Request& request, const pocketreel::MediaLength& length);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    const std::size_t m_cores;
    std::vector<std::thread> m_threads;
    bool m_startPosted = false; // on the owner's thread only
    int m_idleThreads = 0;
    bool m_stopping = false;
    // Raised by cancel: a read of an earlier generation stops and is not answered.
    std::atomic<std::uint64_t> m_generation{0};
    int m_unanswered = 0; // on the owner's thread only
};
