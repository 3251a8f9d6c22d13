#pragma once

#include "platform/WindowMessage.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Tavrin::Platform {

// A thread's message queue, guarded by a mutex. Any thread may post; the owning thread takes
// messages with a blocking `get` or with `peek`. A post from any thread wakes a blocked get.
// A pump installed by a window back end runs on the owning thread before every look at the
// queue (and every few milliseconds while `get` blocks) to turn system events into messages.
class MessageQueue {
public:
    static constexpr uint32_t kPumpIntervalMs = 4;

    void post(const WindowMessage& message);
    // Blocks until a message arrives. False when it is Message::Quit (which is taken too).
    bool get(WindowMessage& out);
    // Takes (remove) or reads the oldest message; false when the queue is empty.
    bool peek(WindowMessage& out, bool remove = true);
    size_t size() const;

    // The back end's event pump (empty to remove). Called on the owning thread only.
    void setPump(std::function<void()> pump);

private:
    void runPump();

    mutable std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<WindowMessage> m_messages;
    std::function<void()> m_pump; // touched by the owning thread only
};

// The calling thread's queue, created on first use; it lives as long as anybody holds it.
std::shared_ptr<MessageQueue> threadMessageQueue();

// Posts Message::Quit with the code to the calling thread's queue.
void postQuitMessage(int code);

} // namespace Tavrin::Platform
