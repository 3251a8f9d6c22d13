#pragma once

#include "engine/system/Result.h"
#include "engine/thread/CriticalSection.h"
#include "engine/thread/Event.h"

#include <cstdint>
#include <list>
#include <memory>

namespace Tavrin::Thread {

// A monitor: callers hold its lock around every wait and notify. Each notify wakes a
// distinct waiter: the woken one leaves the list at once, so a second notify picks the next.
class TvWaitSet {
public:
    static constexpr uint32_t kAnyThread = 0xFFFFFFFFu;

    struct CWaitState {
        uint32_t threadId = kAnyThread;
        TvEvent event;
    };

    TvWaitSet() = default;
    virtual ~TvWaitSet() = default;
    TvWaitSet(const TvWaitSet&) = delete;
    TvWaitSet& operator=(const TvWaitSet&) = delete;

    // Leaves the lock once while waiting up to ms milliseconds (0: no limit) and takes it back.
    // kResultOk when notified, kResultFalse when the time ran out. Throws
    // TvIllegalMonitorStateException when the caller does not hold the lock.
    TvResult wait(uint32_t ms);
    // Wakes the oldest waiter (kAnyThread) or the oldest waiter of that thread; nobody when
    // no waiter matches.
    void notify(uint32_t threadId = kAnyThread);
    void notifyAll();

    TvCriticalSection& getCriticalSection() { return m_section; }
    size_t getWaiterCount() const { return m_waiters.size(); }

private:
    void checkOwner() const;

    TvCriticalSection m_section;
    std::list<std::shared_ptr<CWaitState>> m_waiters;
};

} // namespace Tavrin::Thread
