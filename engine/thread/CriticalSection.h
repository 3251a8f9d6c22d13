#pragma once

#include <atomic>
#include <cstdint>

namespace Tavrin::Thread {

// A recursive lock that knows which thread holds it and how often.
//
// The lock is the owner word itself: entering swaps "no owner" for the caller's thread id in one
// compare-and-swap, re-entry by the owner only counts, and the last leave puts "no owner" back. A
// thread that finds the section held by another spins briefly, then sleeps on the owner word
// until a leave wakes it.
class TvCriticalSection {
public:
    static constexpr uint32_t kNoOwner = 0xFFFFFFFFu;

    TvCriticalSection() = default;
    // Destroying a section that is still entered is a programming error: it is reported
    // on the log and ends the process.
    virtual ~TvCriticalSection();
    TvCriticalSection(const TvCriticalSection&) = delete;
    TvCriticalSection& operator=(const TvCriticalSection&) = delete;

    void enter();
    // Throws TvRuntimeException, changing nothing, when the calling thread does not hold the
    // section (never entered, or entered by another thread).
    void leave();
    bool isOwner() const;

    uint32_t getOwnerThreadId() const { return m_owner.load(std::memory_order_relaxed); }
    uint32_t getEntryCount() const { return m_count.load(std::memory_order_relaxed); }

private:
    void waitForOwnership(uint32_t self);

    std::atomic<uint32_t> m_owner{kNoOwner};
    // Written only by the owner; atomic so that other threads may read it for diagnostics.
    std::atomic<uint32_t> m_count{0};
    // Threads asleep (or about to sleep) on the owner word; a leave wakes them only when set.
    std::atomic<uint32_t> m_sleepers{0};
};

// Scoped guard: leaves the section as often as it entered it, also when an exception passes.
class TvCriticalLock {
public:
    explicit TvCriticalLock(TvCriticalSection& section);
    virtual ~TvCriticalLock();
    TvCriticalLock(const TvCriticalLock&) = delete;
    TvCriticalLock& operator=(const TvCriticalLock&) = delete;

    void lock();
    void unlock();

private:
    TvCriticalSection& m_section;
    int32_t m_count = 0;
};

} // namespace Tavrin::Thread
