/*
 * Blocked threads are kept in a linked list, oldest first, whose nodes sit on the waiters' own
 * stacks. A wait links its node, gives up the lock while blocked on the node's event, and retakes
 * it before touching the list. A notify unlinks the node before setting the event, so a node
 * already gone tells the waiter it was notified.
 */
#include "engine/thread/WaitSet.h"

#include "engine/system/Exception.h"
#include "platform/ThreadId.h"

namespace Tavrin::Thread {

namespace {

// Leaves the section for the scope and enters it again at its end, however the scope ends: the
// caller's guard leaves the section once more after the wait.
class LeftForTheScope {
public:
    explicit LeftForTheScope(TvCriticalSection& section) : m_section(section) { m_section.leave(); }
    ~LeftForTheScope() { m_section.enter(); }
    LeftForTheScope(const LeftForTheScope&) = delete;
    LeftForTheScope& operator=(const LeftForTheScope&) = delete;

private:
    TvCriticalSection& m_section;
};

} // namespace

void TvWaitSet::checkOwner() const {
    if (!m_section.isOwner()) {
        throw Exception::TvIllegalMonitorStateException();
    }
}

void TvWaitSet::append(CWaitState& waiter) {
    waiter.next = nullptr;
    if (m_last != nullptr) {
        m_last->next = &waiter;
    } else {
        m_first = &waiter;
    }
    m_last = &waiter;
    ++m_waiterCount;
}

bool TvWaitSet::remove(CWaitState& waiter) {
    CWaitState* previous = nullptr;
    for (CWaitState* listed = m_first; listed != nullptr; previous = listed, listed = listed->next) {
        if (listed != &waiter) {
            continue;
        }
        (previous != nullptr ? previous->next : m_first) = listed->next;
        // Removing the only waiter leaves previous null, so both ends of the list become null
        // together.
        if (m_last == listed) {
            m_last = previous;
        }
        listed->next = nullptr;
        --m_waiterCount;
        return true;
    }
    return false;
}

TvResult TvWaitSet::wait(uint32_t ms) {
    checkOwner();
    CWaitState waiter;
    waiter.threadId = Platform::currentThreadId();
    // Listed while the lock is still held, so a notify made as soon as the lock is free finds this
    // waiter.
    append(waiter);
    TvResult result = kResultFalse;
    try {
        const LeftForTheScope left(m_section);
        result = waiter.event.wait(ms);
    } catch (...) {
        // The lock is already held again here, because unwinding destroyed the guard; the node
        // must be unlinked before its stack frame goes.
        remove(waiter);
        throw;
    }
    if (!remove(waiter) && result == kResultFalse) {
        // A notify that came between the time-out and taking the lock back still counts.
        result = kResultOk;
    }
    return result;
}

void TvWaitSet::notify(uint32_t threadId) {
    checkOwner();
    for (CWaitState* waiter = m_first; waiter != nullptr; waiter = waiter->next) {
        if (threadId == kAnyThread || waiter->threadId == threadId) {
            remove(*waiter);
            // The node is still valid after unlinking: its thread cannot return from wait until
            // the caller releases the lock.
            waiter->event.set();
            return;
        }
    }
}

void TvWaitSet::notifyAll() {
    checkOwner();
    while (m_first != nullptr) {
        CWaitState* waiter = m_first;
        remove(*waiter);
        waiter->event.set();
    }
}

} // namespace Tavrin::Thread
