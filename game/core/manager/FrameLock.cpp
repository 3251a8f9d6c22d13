/*
 * A re-entrant lock that tracks its owner and nesting depth, so that stopLoader can give up every
 * level, wait for a loader and take them all back. m_depth is touched only by the thread holding
 * the mutex.
 */
#include "game/core/manager/FrameLock.h"

#include <chrono>

namespace Fenmoor {

namespace {
// How often a timed waiter tries the lock again.
constexpr auto kPollStep = std::chrono::milliseconds(1);
} // namespace

void CFrameLock::noteLocked() {
    if (m_depth++ == 0) {
        m_owner.store(std::this_thread::get_id());
    }
}

void CFrameLock::lock() {
    if (!m_mutex.try_lock()) {
        // Counts only threads that found the lock taken; timed waiters are not included.
        m_waiting.fetch_add(1);
        m_mutex.lock();
        m_waiting.fetch_sub(1);
    }
    noteLocked();
}

void CFrameLock::unlock() {
    if (--m_depth == 0) {
        // Cleared before the mutex is released, or it could overwrite the next owner's id.
        m_owner.store(std::thread::id());
    }
    m_mutex.unlock();
}

bool CFrameLock::tryLockFor(uint32_t ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        // Tried before the deadline check, so 0 ms still makes one attempt.
        if (m_mutex.try_lock()) {
            noteLocked();
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

Tavrin::TvResult CFrameLock::stopLoader(Tavrin::Thread::TvThread& loader) {
    // The stop's wait must not hold the lock the job may be waiting for.
    int32_t held = 0;
    if (m_owner.load() == std::this_thread::get_id()) {
        held = m_depth;
        m_depth = 0;
        m_owner.store(std::thread::id());
        for (int32_t i = 0; i < held; ++i) {
            m_mutex.unlock();
        }
    }
    const Tavrin::TvResult result = loader.stop();
    // A caller two levels deep unlocked twice and now locks twice; these bypass noteLocked, so
    // depth and owner are restored by hand.
    for (int32_t i = 0; i < held; ++i) {
        m_mutex.lock();
    }
    if (held > 0) {
        m_depth = held;
        m_owner.store(std::this_thread::get_id());
    }
    return result;
}

} // namespace Fenmoor
