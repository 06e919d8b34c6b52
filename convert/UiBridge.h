#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

// Lets a worker thread have work done on the thread the bridge lives in (the user-interface
// thread) and wait for it, one call after the other, so its changes to controls land in the
// order it makes them. Unlike a plain blocking queued call, the user-interface thread can
// also serve the calls while it waits for the worker to end, and it can close the bridge, so
// waiting for a worker never deadlocks on a call the worker is blocked in.
class UiBridge : public QObject {
public:
    // Worker thread: runs work on the bridge's thread and waits until it has run. Returns
    // false, without running it, once the bridge is closed.
    bool Call(std::function<void()> work);
    // Worker thread: the worker's last act; wakes ServeUntilEnded.
    void MarkEnded();
    bool Ended() const;

    // Bridge thread: runs the worker's calls as they come until the worker has ended.
    void ServeUntilEnded();
    // Bridge thread: pending and later calls are dropped; a waiting worker goes on at once.
    void Close();

private:
    struct PendingCall {
        std::function<void()> work;
        bool done = false;
    };

    void RunPending();
    void Finish(PendingCall& call);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::shared_ptr<PendingCall>> m_pending;
    bool m_closed = false;
    bool m_ended = false;
};
