#pragma once

#include "engine/system/Result.h"
#include "engine/thread/CriticalSection.h"
#include "engine/thread/Event.h"
#include "engine/thread/WaitSet.h"
#include "platform/NativeThread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Tavrin::Thread {

// The operating-system thread behind a thread object; empty until started.
using TvThreadHandle = std::shared_ptr<Platform::NativeThread>;

class ITavrinThread {
public:
    using ThreadFunction = std::function<void()>;
    using ExitHandler = std::function<void()>;

    virtual ~ITavrinThread() = default;
    virtual void run() = 0;
    virtual bool update() = 0;
    virtual void invalidateThread() = 0;
    virtual bool isValid() = 0;
    virtual bool sleep(uint32_t ms) = 0;
    virtual bool waitInvalidate(uint32_t ms) = 0;
    virtual void interrupt() = 0;
    virtual bool isInterrupted() = 0;
    virtual bool interrupted() = 0;
    virtual TvResult wait(uint32_t ms) = 0;
    virtual void notify(uint32_t threadId) = 0;
    virtual void notifyAll() = 0;
    virtual bool suspend(uint32_t ms) = 0;
    virtual void resume() = 0;
    virtual bool isSuspended() = 0;
    virtual void clearThreadFunction() = 0;
    virtual void setThreadFunction(ThreadFunction function) = 0;
    virtual bool hasThreadFunction() = 0;
    virtual void clearExitHandlers() = 0;
    virtual uint32_t addExitHandler(ExitHandler handler) = 0;
    virtual void removeExitHandler(uint32_t id) = 0;
    virtual TvThreadHandle getHandle() = 0;
    virtual uint32_t getThreadId() = 0;
    virtual TvEvent& getInvalidateEvent() = 0;
    virtual TvCriticalSection& getCriticalSection() = 0;
    virtual TvWaitSet& getWaitSet() = 0;
    virtual void setHandle(TvThreadHandle handle) = 0;
    virtual void setThreadId(uint32_t id) = 0;
    virtual void callThreadFunction() = 0;
    virtual void callExitHandlers() = 0;
};

// A thread object: started and stopped through the thread manager. Its loop runs while
// `update` returns true; `invalidateThread` asks it to end, `interrupt` turns its next wait
// into a TvInterruptedException. Exit handlers run on the thread after its body, in the
// order added. A subclass that replaces `run` must stop the thread in its own destructor.
class TvThread : public ITavrinThread {
public:
    TvThread() = default;
    explicit TvThread(ThreadFunction function) : m_function(std::move(function)) {}
    ~TvThread() override;
    TvThread(const TvThread&) = delete;
    TvThread& operator=(const TvThread&) = delete;

    void run() override {}
    bool update() override;
    void invalidateThread() override;
    bool isValid() override { return !m_invalidate.isSet(); }
    // Interruptible wait for invalidation; 0 is an immediate test. True unless the time ran out.
    bool sleep(uint32_t ms) override;
    // As sleep, but 0 means no limit; true when the time ran out.
    bool waitInvalidate(uint32_t ms) override;
    void interrupt() override;
    bool isInterrupted() override { return m_interrupt.isSet(); }
    bool interrupted() override;
    // Monitor wait on this thread's wait set; the caller holds the set's lock.
    TvResult wait(uint32_t ms) override;
    void notify(uint32_t threadId) override;
    void notifyAll() override;
    // True when already suspended (the count grows), false when this call suspended it.
    bool suspend(uint32_t ms) override;
    void resume() override;
    bool isSuspended() override;
    void clearThreadFunction() override;
    void setThreadFunction(ThreadFunction function) override;
    bool hasThreadFunction() override;
    void clearExitHandlers() override;
    uint32_t addExitHandler(ExitHandler handler) override;
    void removeExitHandler(uint32_t id) override;
    TvThreadHandle getHandle() override;
    uint32_t getThreadId() override { return m_threadId.load(std::memory_order_acquire); }
    TvEvent& getInvalidateEvent() override { return m_invalidate; }
    TvCriticalSection& getCriticalSection() override { return m_lock; }
    TvWaitSet& getWaitSet() override { return m_waitSet; }
    void setHandle(TvThreadHandle handle) override;
    void setThreadId(uint32_t id) override { m_threadId.store(id, std::memory_order_release); }
    void callThreadFunction() override;
    void callExitHandlers() override;

    TvResult start();
    TvResult stop();

    // Whether an exception that leaves this thread's body ends the whole program (with its line
    // and status 1) rather than this thread alone: for a thread whose work others wait for, such
    // as a loader, which would otherwise leave them waiting for good. Off by default; set it
    // before the start, or from the thread's own body.
    void setExceptionEndsProgram(bool ends) { m_exceptionEndsProgram.store(ends, std::memory_order_relaxed); }
    bool doesExceptionEndProgram() const { return m_exceptionEndsProgram.load(std::memory_order_relaxed); }

    // The thread object whose body (and exit handlers) run on the calling thread; null on a
    // thread the thread manager did not start, such as the main thread.
    static TvThread* getRunning();

private:
    friend class TvThreadManager;
    static void setRunning(TvThread* thread);

    struct ExitEntry {
        ExitHandler handler;
        uint32_t id;
    };

    void throwWhenInterrupted();
    bool waitInvalidateOrInterrupt(uint32_t timeoutMs);

    std::mutex m_handleMutex;
    TvThreadHandle m_handle;
    std::atomic<uint32_t> m_threadId{0};
    TvEvent m_invalidate;
    TvCriticalSection m_lock;
    ThreadFunction m_function;
    std::vector<ExitEntry> m_exitHandlers;
    TvWaitSet m_waitSet;
    TvEvent m_interrupt;
    std::atomic<int32_t> m_suspendCount{0};
    uint32_t m_suspendLimit = 0;
    TvEvent m_resume;
    std::atomic<bool> m_exceptionEndsProgram{false};
};

} // namespace Tavrin::Thread
