#include "engine/thread/WaitSet.h"

#include "engine/system/Exception.h"
#include "platform/ThreadId.h"

#include <algorithm>

namespace Tavrin::Thread {

void TvWaitSet::checkOwner() const {
    if (!m_section.isOwner()) {
        throw Exception::TvIllegalMonitorStateException();
    }
}

TvResult TvWaitSet::wait(uint32_t ms) {
    checkOwner();
    auto waiter = std::make_shared<CWaitState>();
    waiter->threadId = Platform::currentThreadId();
    m_waiters.push_back(waiter);
    m_section.leave();
    TvResult result = waiter->event.wait(ms);
    m_section.enter();
    const auto it = std::find(m_waiters.begin(), m_waiters.end(), waiter);
    if (it != m_waiters.end()) {
        m_waiters.erase(it);
    } else if (result == kResultFalse) {
        // A notify that came between the time-out and taking the lock back still counts.
        result = kResultOk;
    }
    return result;
}

void TvWaitSet::notify(uint32_t threadId) {
    checkOwner();
    auto it = std::find_if(m_waiters.begin(), m_waiters.end(), [threadId](const auto& waiter) {
        return threadId == kAnyThread || waiter->threadId == threadId;
    });
    if (it == m_waiters.end()) {
        return;
    }
    (*it)->event.set();
    m_waiters.erase(it);
}

void TvWaitSet::notifyAll() {
    checkOwner();
    for (const auto& waiter : m_waiters) {
        waiter->event.set();
    }
    m_waiters.clear();
}

} // namespace Tavrin::Thread
