#pragma once

#include "platform/WindowMessage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Tavrin::Platform {

// How a window back end sleeps until its system has events, instead of pumping on a timer.
struct EventWait {
    // On the owning thread: sleeps until a system event arrives, `wake` is called or
    // `timeoutMs` pass. It calls `hasWork` after announcing the sleep and returns at once when
    // that answers true, so a wake between the caller's last look and the sleep is not lost.
    // False, at once, when it cannot sleep that way now (the queue then pumps on its timer).
    std::function<bool(uint32_t timeoutMs, const std::function<bool()>& hasWork)> sleep;
    // Any thread: ends a sleep in progress (nothing when there is none).
    void (*wake)() = nullptr;
};

// A thread's message queue, guarded by a mutex. Any thread may post; the owning thread takes
// messages with a blocking `get` or with `peek`. A post from any thread wakes a blocked get.
// A pump installed by a window back end runs on the owning thread before every look at the
// queue to turn system events into messages. While `get` blocks, the pump runs again when
// the back end's event wait returns, or every few milliseconds when there is no such wait.
class MessageQueue {
public:
    static constexpr uint32_t kPumpIntervalMs = 4;
    // The longest sleep in a back end's event wait: system work that raises no event (a game
    // pad plugged in) is still looked at a few times a second.
    static constexpr uint32_t kEventWaitMs = 100;

    void post(const WindowMessage& message);
    // Blocks until a message arrives. False when it is Message::Quit (which is taken too).
    bool get(WindowMessage& out);
    // Takes (remove) or reads the oldest message; false when the queue is empty.
    bool peek(WindowMessage& out, bool remove = true);
    size_t size() const;

    // The back end's event pump (empty to remove) and its event wait (none: the pump runs on a
    // timer). Called on the owning thread only.
    void setPump(std::function<void()> pump, EventWait wait = {});

private:
    void runPump();

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<WindowMessage> m_messages;
    std::function<void()> m_pump;                                        // touched by the owning thread only
    std::function<bool(uint32_t, const std::function<bool()>&)> m_sleep; // owning thread only
    void (*m_wake)() = nullptr;                                          // under m_mutex
};

// The calling thread's queue, created on first use; it lives as long as anybody holds it.
std::shared_ptr<MessageQueue> threadMessageQueue();

// Posts Message::Quit with the code to the calling thread's queue.
void postQuitMessage(int code);

} // namespace Tavrin::Platform
