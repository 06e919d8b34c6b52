#include "convert/UiBridge.h"

#include <QMetaObject>

bool UiBridge::Call(std::function<void()> work) {
    auto call = std::make_shared<PendingCall>();
    call->work = std::move(work);
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return false;
        m_pending.push_back(call);
    }
    m_changed.notify_all();
    QMetaObject::invokeMethod(
        this, [this] { RunPending(); }, Qt::QueuedConnection);
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return call->done || m_closed; });
    return call->done;
}

void UiBridge::MarkEnded() {
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

bool UiBridge::Ended() const {
    std::lock_guard lock(m_mutex);
    return m_ended;
}

void UiBridge::RunPending() {
    for (;;) {
        std::shared_ptr<PendingCall> call;
        {
            std::lock_guard lock(m_mutex);
            if (m_closed || m_pending.empty())
                return;
            call = m_pending.front();
            m_pending.pop_front();
        }
        // An error a control throws still lets the worker go on; the error itself travels
        // on to the application's exception display.
        try {
            call->work();
        } catch (...) {
            Finish(*call);
            throw;
        }
        Finish(*call);
    }
}

void UiBridge::Finish(PendingCall& call) {
    {
        std::lock_guard lock(m_mutex);
        call.done = true;
    }
    m_changed.notify_all();
}

void UiBridge::ServeUntilEnded() {
    for (;;) {
        RunPending();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ended || m_closed || !m_pending.empty(); });
        if (m_pending.empty() && (m_ended || m_closed))
            return;
    }
}

void UiBridge::Close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_pending.clear();
    }
    m_changed.notify_all();
}
