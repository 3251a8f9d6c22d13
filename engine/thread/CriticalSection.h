#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Tavrin::Thread {

// A recursive lock that knows which thread holds it and how often.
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
    // Throws TvRuntimeException, changing nothing, when the section is not entered.
    void leave();
    bool isOwner() const;

    uint32_t getOwnerThreadId() const { return m_owner.load(std::memory_order_relaxed); }
    uint32_t getEntryCount() const { return m_count.load(std::memory_order_relaxed); }

private:
    std::recursive_mutex m_mutex;
    std::atomic<uint32_t> m_owner{kNoOwner};
    std::atomic<uint32_t> m_count{0};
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
