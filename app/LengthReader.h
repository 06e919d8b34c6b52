#pragma once

#include "platform/MediaLength.h"

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Reads the lengths of video files on threads of its own, one file a core at once, so the
// window never waits on a file. Each answer reaches the thread that made the reader as
// lengthRead, in the order the reads end.
//
// A read runs on a thread of its own that its reader thread waits for no longer than a read
// may take (the probe's own time limit, and some). A read that outlasts that, held in a system
// call by a file system that does not answer, is left behind and answered as failed, and the
// reader thread goes on with the next file; so does the end of the reader, which never waits
// for such a read. While kMostLeftBehind reads are left behind, further files are answered as
// failed at once rather than leaving more threads behind.
class LengthReader : public QObject {
    Q_OBJECT

public:
    using ReadFunction = std::function<pocketreel::MediaLength(
        const std::string& path, const std::function<bool()>& cancelled)>;

    static constexpr int kMostLeftBehind = 8;

    explicit LengthReader(QObject* parent = nullptr);
    // Reads with read instead of the length probe, and leaves a read behind after limit.
    LengthReader(ReadFunction read, std::chrono::milliseconds limit, QObject* parent = nullptr);
    // Stops the reads under way and ends the reader threads.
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
    // What the reader threads share with each other and with the reads, which may outlive
    // the reader.
    struct Shared;
    struct Read;

    void queue(Request request, bool first);
    void startThreads();
    void work();
    // Reads the request's file on a thread of its own and waits for it as long as a read
    // may take; called and returning with the shared lock held.
    void readFile(const Request& request, std::unique_lock<std::mutex>& lock);
    void answer(const Request& request, const pocketreel::MediaLength& length);

    const ReadFunction m_read;
    const std::chrono::milliseconds m_limit;
    const std::shared_ptr<Shared> m_shared;
    const std::size_t m_cores;
    std::vector<std::thread> m_threads;
    bool m_startPosted = false; // on the owner's thread only
    int m_unanswered = 0;       // on the owner's thread only
};
