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
// Waiting takes no memory: a waiter is listed from its own stack.
class TvWaitSet {
public:
    static constexpr uint32_t kAnyThread = 0xFFFFFFFFu;

    struct CWaitState {
        uint32_t threadId = kAnyThread;
        TvEvent event;
        CWaitState* next = nullptr; // the next in the list, oldest first
    };

    TvWaitSet() = default;
    virtual ~TvWaitSet() = default;
    TvWaitSet(const TvWaitSet&) = delete;
    TvWaitSet& operator=(const TvWaitSet&) = delete;

    // Leaves the lock once while waiting up to ms milliseconds (0: no limit) and takes it back,
    // also when the wait ends by an exception. kResultOk when notified, kResultFalse when the
    // time ran out. Throws TvIllegalMonitorStateException when the caller does not hold the lock.
    TvResult wait(uint32_t ms);
    // Wakes the oldest waiter (kAnyThread) or the oldest waiter of that thread; nobody when
    // no waiter matches.
    void notify(uint32_t threadId = kAnyThread);
    void notifyAll();

    TvCriticalSection& getCriticalSection() { return m_section; }
    size_t getWaiterCount() const { return m_waiterCount; }

private:
    void checkOwner() const;
    void append(CWaitState& waiter);
    // Takes the waiter out of the list; false when a notify already did.
    bool remove(CWaitState& waiter);

    TvCriticalSection m_section;
    CWaitState* m_first = nullptr;
    CWaitState* m_last = nullptr;
    size_t m_waiterCount = 0;
};

} // namespace Tavrin::Thread
