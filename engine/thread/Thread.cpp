/*
 * Carries the control side of a thread object: other threads set events and counters, and the
 * thread's own loop reacts to them in update and the wait methods. Waking consumes an event's
 * signal but not its flag, so the decisions afterwards rest on the flags. m_lock guards the
 * function, the exit handlers and the suspend state, while the handle has its own mutex.
 */
#include "engine/thread/Thread.h"

#include "engine/system/Exception.h"
#include "engine/thread/ThreadManager.h"

#include <algorithm>

namespace Tavrin::Thread {

namespace {
std::atomic<uint32_t> g_exitHandlerId{0};
} // namespace

TvThread::~TvThread() {
    // A thread that never ran (or already ended) needs no manager: at process exit the
    // manager may be gone already.
    if (getHandle()) {
        TvThreadManager::getInstance()->stopThread(this);
    } else {
        m_invalidate.set();
    }
}

void TvThread::throwWhenInterrupted() {
    if (interrupted()) {
        throw Exception::TvInterruptedException();
    }
}

bool TvThread::update() {
    throwWhenInterrupted();
    if (isSuspended()) {
        uint32_t limit;
        {
            TvCriticalLock lock(m_lock);
            limit = m_suspendLimit;
        }
        // Wakes on invalidation, interrupt, resume or the limit. Running out of time leaves the
        // suspend count alone, so the next update waits again.
        Platform::waitAny({&m_invalidate.native(), &m_interrupt.native(), &m_resume.native()},
                          limit == 0 ? Platform::kInfinite : limit);
    }
    {
        TvCriticalLock lock(m_lock);
        m_resume.reset();
    }
    throwWhenInterrupted();
    return isValid();
}

void TvThread::invalidateThread() {
    m_invalidate.set();
}

bool TvThread::waitInvalidateOrInterrupt(uint32_t timeoutMs) {
    throwWhenInterrupted();
    const int woken = Platform::waitAny({&m_invalidate.native(), &m_interrupt.native()}, timeoutMs);
    // An interrupt that ended the wait has left its flag set and turns into an exception here
    // instead of a result.
    throwWhenInterrupted();
    return woken >= 0;
}

bool TvThread::sleep(uint32_t ms) {
    return waitInvalidateOrInterrupt(ms);
}

bool TvThread::waitInvalidate(uint32_t ms) {
    return !waitInvalidateOrInterrupt(ms == 0 ? Platform::kInfinite : ms);
}

void TvThread::interrupt() {
    TvCriticalLock lock(m_lock);
    m_interrupt.set();
}

bool TvThread::interrupted() {
    // Test and clear happen under the lock that interrupt takes, so an interrupt arriving in
    // between is kept for the next call rather than lost.
    TvCriticalLock lock(m_lock);
    const bool was = m_interrupt.isSet();
    if (was) {
        m_interrupt.reset();
    }
    return was;
}

TvResult TvThread::wait(uint32_t ms) {
    throwWhenInterrupted();
    const TvResult result = m_waitSet.wait(ms);
    throwWhenInterrupted();
    return result;
}

void TvThread::notify(uint32_t threadId) {
    m_waitSet.notify(threadId);
}

void TvThread::notifyAll() {
    m_waitSet.notifyAll();
}

bool TvThread::suspend(uint32_t ms) {
    TvCriticalLock lock(m_lock);
    // Nested calls keep the first limit: suspend(100) then suspend(500) gives count 2 and limit
    // 100, and it takes two resumes to signal m_resume.
    if (m_suspendCount.load() > 0) {
        m_suspendCount.fetch_add(1);
        return true;
    }
    m_suspendCount.store(1);
    m_suspendLimit = ms;
    m_resume.reset();
    return false;
}

void TvThread::resume() {
    TvCriticalLock lock(m_lock);
    // fetch_sub returns the old count, so only the step from 1 to 0 signals; surplus calls leave
    // the count at 0.
    if (m_suspendCount.load() > 0 && m_suspendCount.fetch_sub(1) == 1) {
        m_resume.set();
    }
}

bool TvThread::isSuspended() {
    return m_suspendCount.load() > 0;
}

void TvThread::clearThreadFunction() {
    TvCriticalLock lock(m_lock);
    m_function = nullptr;
}

void TvThread::setThreadFunction(ThreadFunction function) {
    TvCriticalLock lock(m_lock);
    m_function = std::move(function);
}

bool TvThread::hasThreadFunction() {
    TvCriticalLock lock(m_lock);
    return static_cast<bool>(m_function);
}

void TvThread::clearExitHandlers() {
    TvCriticalLock lock(m_lock);
    m_exitHandlers.clear();
}

uint32_t TvThread::addExitHandler(ExitHandler handler) {
    TvCriticalLock lock(m_lock);
    // The counter is shared by all thread objects and the first id is 1, so 0 can stand for no
    // handler until it wraps.
    const uint32_t id = g_exitHandlerId.fetch_add(1) + 1;
    m_exitHandlers.push_back({std::move(handler), id});
    return id;
}

void TvThread::removeExitHandler(uint32_t id) {
    TvCriticalLock lock(m_lock);
    auto it = std::find_if(m_exitHandlers.begin(), m_exitHandlers.end(),
                           [id](const ExitEntry& entry) { return entry.id == id; });
    if (it != m_exitHandlers.end()) {
        m_exitHandlers.erase(it);
    }
}

TvThreadHandle TvThread::getHandle() {
    std::lock_guard lock(m_handleMutex);
    return m_handle;
}

void TvThread::setHandle(TvThreadHandle handle) {
    std::lock_guard lock(m_handleMutex);
    m_handle = std::move(handle);
}

void TvThread::callThreadFunction() {
    ThreadFunction function;
    {
        TvCriticalLock lock(m_lock);
        // Copied so that the function runs without the lock; otherwise other threads calling
        // suspend or interrupt would block until it returned.
        function = m_function;
    }
    if (function) {
        function();
    }
}

void TvThread::callExitHandlers() {
    TvCriticalLock lock(m_lock);
    // The copy lets a handler add or remove handlers, which the recursive lock permits on this
    // thread, without disturbing the walk; such changes do not affect this round.
    const std::vector<ExitEntry> handlers = m_exitHandlers;
    for (const ExitEntry& entry : handlers) {
        // An empty handler is skipped: calling it would throw from the thread's end and
        // take the whole process down.
        if (entry.handler) {
            entry.handler();
        }
    }
}

namespace {
thread_local TvThread* t_running = nullptr;
} // namespace

TvThread* TvThread::getRunning() {
    return t_running;
}

void TvThread::setRunning(TvThread* thread) {
    t_running = thread;
}

TvResult TvThread::start() {
    return TvThreadManager::getInstance()->startThread(this);
}

TvResult TvThread::stop() {
    return TvThreadManager::getInstance()->stopThread(this);
}

} // namespace Tavrin::Thread
