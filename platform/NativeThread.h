#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Tavrin::Platform {

// An operating-system thread. Its id is chosen before it starts (see `allocateThreadId`),
// so the owner can store it before the body runs. Stacks are at least 1 MiB.
class NativeThread {
public:
    // Starts `body` on a new thread that carries `id`. Null when the thread could not be created.
    static std::unique_ptr<NativeThread> start(uint32_t id, std::function<void()> body);

    // A handle for the calling thread, which this process did not start through `start`
    // (the main thread). It cannot be joined: `join` reports false at once.
    static std::unique_ptr<NativeThread> adoptCurrent(uint32_t id);

    ~NativeThread(); // detaches a thread that was not joined
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;

    uint32_t id() const { return m_id; }
    // Thread priorities do not exist here: every request is accepted and changes nothing.
    bool setPriority(int /*priority*/) { return true; }
    // Waits for the thread's end; true once it ended. Joining from the thread itself, or an
    // adopted thread, fails.
    bool join();

private:
    struct Impl;
    NativeThread(uint32_t id, std::unique_ptr<Impl> impl);
    uint32_t m_id;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Tavrin::Platform
