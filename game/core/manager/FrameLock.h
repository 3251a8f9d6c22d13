#pragma once

#include "engine/thread/Thread.h"
#include "engine/thread/ThreadSafety.h"

#include <cstdint>
#include <mutex>

namespace Fenmoor {

// The per-frame lock. The game thread holds it around its device test, its scene updates and
// its drawing; the window thread holds it around a device reset; a loader thread holds it
// while it touches state the game thread owns (scene layers, game data, the fade, ...).
// State guarded by it is marked TAVRIN_GUARDED_BY, so a clang build finds a forgotten lock.
// Re-entrant on the thread that holds it; comes before the reader-pool lock.
class TAVRIN_CAPABILITY("frame lock") CFrameLock {
public:
    CFrameLock() = default;
    CFrameLock(const CFrameLock&) = delete;
    CFrameLock& operator=(const CFrameLock&) = delete;

    void lock() TAVRIN_ACQUIRE() { m_mutex.lock(); }
    void unlock() TAVRIN_RELEASE() { m_mutex.unlock(); }
    // Takes the lock, waiting at most `ms` milliseconds for it.
    bool tryLockFor(uint32_t ms) TAVRIN_TRY_ACQUIRE(true);
    // Takes the lock for a loader thread: waits for it only while `loader` is not being
    // stopped, so a loader never waits on a game thread that waits for the loader. False when
    // it gave up.
    bool lockFromLoader(Tavrin::Thread::ITavrinThread& loader) TAVRIN_TRY_ACQUIRE(true);

private:
    // A plain recursive mutex polled by the timed forms: the timed mutex's clock-based wait is
    // invisible to ThreadSanitizer, which then reports every section it guards as a race.
    std::recursive_mutex m_mutex;
};

// Holds the frame lock for a scope (game and window threads).
class TAVRIN_SCOPED_CAPABILITY CFrameGuard {
public:
    explicit CFrameGuard(CFrameLock& lock) TAVRIN_ACQUIRE(lock) : m_lock(lock) { m_lock.lock(); }
    ~CFrameGuard() TAVRIN_RELEASE() { m_lock.unlock(); }
    CFrameGuard(const CFrameGuard&) = delete;
    CFrameGuard& operator=(const CFrameGuard&) = delete;

private:
    CFrameLock& m_lock;
};

// Holds the frame lock for a scope of a loader thread: waits for it in 1 ms steps while the
// loader is valid and gives up once the loader is being stopped. Then it holds nothing, and the
// loader must leave without touching what the lock guards (a draw gives 0, a binding returns
// no results). Every loader-thread section that touches the game thread's state uses it.
//
//     CFrameLockFromLoader lock(game->getFrameLock(), loaderThread);
//     if (!lock) { return; } // being stopped
//     ... touch the game thread's state ...
class TAVRIN_SCOPED_CAPABILITY CFrameLockFromLoader {
public:
    CFrameLockFromLoader(CFrameLock& lock, Tavrin::Thread::ITavrinThread& loader) TAVRIN_ACQUIRE(lock)
        : m_lock(lock), m_locked(lock.lockFromLoader(loader)) {}
    ~CFrameLockFromLoader() TAVRIN_RELEASE();
    CFrameLockFromLoader(const CFrameLockFromLoader&) = delete;
    CFrameLockFromLoader& operator=(const CFrameLockFromLoader&) = delete;

    explicit operator bool() const { return m_locked; }

private:
    CFrameLock& m_lock;
    bool m_locked;
};

} // namespace Fenmoor
