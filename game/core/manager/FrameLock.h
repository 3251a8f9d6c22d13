#pragma once

#include "engine/system/Result.h"
#include "engine/thread/Thread.h"
#include "engine/thread/ThreadSafety.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Fenmoor {

// The per-frame lock. The game thread holds it around its device test, its scene updates and
// its drawing; the window thread holds it around a device reset; a loader thread holds it
// while it touches state the game thread owns (scene layers, game data, the fade, ...).
// State guarded by it is marked TAVRIN_GUARDED_BY, so a clang build finds a forgotten lock.
// Re-entrant on the thread that holds it; comes before the reader-pool lock.
//
// A loader job runs to its end, also when the game is closing: a loader waits for the lock as
// long as it takes, and whoever stops a loader lets the lock go while it waits for the job
// (`stopLoader`), so nothing waits in a circle.
class TAVRIN_CAPABILITY("frame lock") CFrameLock {
public:
    CFrameLock() = default;
    CFrameLock(const CFrameLock&) = delete;
    CFrameLock& operator=(const CFrameLock&) = delete;

    void lock() TAVRIN_ACQUIRE();
    void unlock() TAVRIN_RELEASE();
    // Takes the lock, waiting at most `ms` milliseconds for it.
    bool tryLockFor(uint32_t ms) TAVRIN_TRY_ACQUIRE(true);

    // Stops a loader thread: asks it to end and waits until its current job has returned. When
    // the calling thread holds the lock (the game thread ending a floor inside its scene
    // update), the lock is let go for the wait, so the job can take it, and taken back as deep
    // as it was held. The thread's stop result.
    Tavrin::TvResult stopLoader(Tavrin::Thread::TvThread& loader) TAVRIN_NO_THREAD_SAFETY_ANALYSIS;

    // How many threads wait for the lock now (tests wait for a loader to be inside its job).
    int32_t getWaitingCount() const { return m_waiting.load(); }

private:
    void noteLocked();

    // A plain recursive mutex polled by the timed form: the timed mutex's clock-based wait is
    // invisible to ThreadSanitizer, which then reports every section it guards as a race.
    std::recursive_mutex m_mutex;
    // The holder and how deep it holds the lock; the depth is touched by the holder only.
    std::atomic<std::thread::id> m_owner{};
    int32_t m_depth = 0;
    std::atomic<int32_t> m_waiting{0};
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

// Holds the frame lock for a scope of a loader thread. Every loader-thread section that
// touches the game thread's state uses it; it waits until the game thread lets the lock go,
// however long that takes.
//
//     CFrameLockFromLoader lock(game->getFrameLock());
//     ... touch the game thread's state ...
class TAVRIN_SCOPED_CAPABILITY CFrameLockFromLoader {
public:
    explicit CFrameLockFromLoader(CFrameLock& lock) TAVRIN_ACQUIRE(lock) : m_lock(lock) { m_lock.lock(); }
    ~CFrameLockFromLoader() TAVRIN_RELEASE() { m_lock.unlock(); }
    CFrameLockFromLoader(const CFrameLockFromLoader&) = delete;
    CFrameLockFromLoader& operator=(const CFrameLockFromLoader&) = delete;

private:
    CFrameLock& m_lock;
};

} // namespace Fenmoor
