#include "platform/MessageQueue.h"

#include <chrono>

namespace Tavrin::Platform {

void MessageQueue::post(const WindowMessage& message) {
    void (*wake)() = nullptr;
    {
        // Notified under the lock: the woken thread may end and free its queue as soon as it
        // has the message.
        std::lock_guard lock(m_mutex);
        m_messages.push_back(message);
        m_posted.notify_all();
        wake = m_wake;
    }
    // A plain function that touches no queue, so it may run after the queue is gone.
    if (wake) {
        wake();
    }
}

void MessageQueue::runPump() {
    if (m_pump) {
        m_pump();
    }
}

bool MessageQueue::get(WindowMessage& out) {
    for (;;) {
        runPump();
        if (m_sleep && size() == 0 && m_sleep(kEventWaitMs, [this] { return size() != 0; })) {
            continue; // the pump turns what woke the sleep into messages
        }
        std::unique_lock lock(m_mutex);
        if (m_pump) {
            m_posted.wait_for(lock, std::chrono::milliseconds(kPumpIntervalMs),
                              [this] { return !m_messages.empty(); });
        } else {
            m_posted.wait(lock, [this] { return !m_messages.empty(); });
        }
        if (!m_messages.empty()) {
            out = m_messages.front();
            m_messages.pop_front();
            return out.message != Message::Quit;
        }
    }
}

bool MessageQueue::peek(WindowMessage& out, bool remove) {
    runPump();
    std::lock_guard lock(m_mutex);
    if (m_messages.empty()) {
        return false;
    }
    out = m_messages.front();
    if (remove) {
        m_messages.pop_front();
    }
    return true;
}

size_t MessageQueue::size() const {
    std::lock_guard lock(m_mutex);
    return m_messages.size();
}

void MessageQueue::setPump(std::function<void()> pump, EventWait wait) {
    m_pump = std::move(pump);
    m_sleep = std::move(wait.sleep);
    std::lock_guard lock(m_mutex);
    m_wake = wait.wake;
}

std::shared_ptr<MessageQueue> threadMessageQueue() {
    thread_local std::shared_ptr<MessageQueue> queue = std::make_shared<MessageQueue>();
    return queue;
}

void postQuitMessage(int code) {
    threadMessageQueue()->post({0, Message::Quit, static_cast<uint64_t>(code), 0});
}

} // namespace Tavrin::Platform
