#pragma once

#include "platform/ThreadId.h"

#include <atomic>
#include <cstdint>

namespace Tavrin::Thread {

// A recursive lock that knows which thread holds it and how often.
//
// The lock is the owner word itself: entering swaps "no owner" for the caller's thread id in one
// compare-and-swap, re-entry by the owner only counts, and the last leave stores "no owner" back.
// A thread that finds the section held by another spins briefly, then marks the word (the
// sleepers bit beside the owner's id) and sleeps. A leave that finds the word marked swaps it
// back and wakes the sleepers; an unmarked word is released with a plain store, which spares the
// usual leave a locked instruction (script calls take the lock on every call). A sleeper that
// marked the word just after such a leave read it is not woken, so sleepers never sleep longer
// than a short slice before they look at the word again. The store or swap is the leave's last
// access to the section, so the section may be destroyed as soon as another thread has entered
// and left it. The uncontended paths are inline.
class TvCriticalSection {
public:
    static constexpr uint32_t kNoOwner = 0xFFFFFFFFu;

    TvCriticalSection() = default;
    // Destroying a section that is still entered is a programming error: it is reported
    // on the log and ends the process.
    virtual ~TvCriticalSection();
    TvCriticalSection(const TvCriticalSection&) = delete;
    TvCriticalSection& operator=(const TvCriticalSection&) = delete;

    // Takes no memory and never throws, so a guard may enter again from its destructor.
    void enter() {
        const uint32_t self = Platform::currentThreadId();
        uint32_t word = kNoOwner;
        if (m_owner.compare_exchange_strong(word, self, std::memory_order_acquire,
                                            std::memory_order_relaxed)) {
            m_count.store(1, std::memory_order_relaxed);
        } else if (ownerOf(word) == self) {
            m_count.store(m_count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        } else {
            waitForOwnership(self);
            m_count.store(1, std::memory_order_relaxed);
        }
    }

    // Throws TvRuntimeException, changing nothing, when the calling thread does not hold the
    // section (never entered, or entered by another thread).
    void leave() {
        // A caller that does not hold the section must not release it, so a leave from another
        // thread is reported the same way as a leave without enter.
        if (!isOwner()) [[unlikely]] {
            throwNotEntered();
        }
        const uint32_t count = m_count.load(std::memory_order_relaxed) - 1;
        m_count.store(count, std::memory_order_relaxed);
        if (count == 0) {
            // Only the owner clears the word; others may only add the sleepers bit.
            if ((m_owner.load(std::memory_order_relaxed) & kSleepersBit) == 0) [[likely]] {
                m_owner.store(kNoOwner, std::memory_order_release);
            } else {
                m_owner.exchange(kNoOwner, std::memory_order_release);
                wakeSleepers();
            }
        }
    }

    bool isOwner() const { return getOwnerThreadId() == Platform::currentThreadId(); }

    uint32_t getOwnerThreadId() const { return ownerOf(m_owner.load(std::memory_order_relaxed)); }
    uint32_t getEntryCount() const { return m_count.load(std::memory_order_relaxed); }

private:
    // Set beside the owner's id while other threads sleep on the word. Thread ids are small
    // counters (Platform::currentThreadId), far below this bit.
    static constexpr uint32_t kSleepersBit = 0x80000000u;

    static uint32_t ownerOf(uint32_t word) { return word == kNoOwner ? kNoOwner : word & ~kSleepersBit; }

    void waitForOwnership(uint32_t self);
    // Touches nothing of the section, which may already be gone.
    static void wakeSleepers();
    [[noreturn]] static void throwNotEntered();

    std::atomic<uint32_t> m_owner{kNoOwner};
    // Written only by the owner; atomic so that other threads may read it for diagnostics.
    std::atomic<uint32_t> m_count{0};
};

// Scoped guard: leaves the section as often as it entered it, also when an exception passes.
class TvCriticalLock {
public:
    explicit TvCriticalLock(TvCriticalSection& section) : m_section(section) {
        m_section.enter();
        m_count = 1;
    }
    virtual ~TvCriticalLock() {
        while (m_count > 0) {
            --m_count;
            m_section.leave();
        }
    }
    TvCriticalLock(const TvCriticalLock&) = delete;
    TvCriticalLock& operator=(const TvCriticalLock&) = delete;

    void lock() {
        m_section.enter();
        ++m_count;
    }
    void unlock() {
        m_section.leave();
        --m_count;
    }

private:
    TvCriticalSection& m_section;
    int32_t m_count = 0;
};

} // namespace Tavrin::Thread
