#include "engine/thread/CriticalSection.h"

#include "engine/system/Exception.h"
#include "platform/Log.h"
#include "platform/ThreadId.h"

#include <cstdlib>

namespace Tavrin::Thread {

TvCriticalSection::~TvCriticalSection() {
    if (m_count.load() != 0) {
        Platform::writeLog(Platform::LogCategory::Error,
                           "TvCriticalSectionをEnterした回数だけLeaveしないまま終了している.");
        std::abort();
    }
}

void TvCriticalSection::enter() {
    m_mutex.lock();
    m_owner.store(Platform::currentThreadId(), std::memory_order_relaxed);
    m_count.fetch_add(1, std::memory_order_relaxed);
}

void TvCriticalSection::leave() {
    // A caller that does not hold the section must not touch the mutex (releasing another
    // thread's lock is undefined), so that is reported the same way as a leave without enter.
    if (m_count.load(std::memory_order_relaxed) == 0 || !isOwner()) {
        throw Exception::TvRuntimeException("TvCriticalSectionをEnterしていないのにLeaveしている.");
    }
    if (m_count.fetch_sub(1, std::memory_order_relaxed) == 1) {
        m_owner.store(kNoOwner, std::memory_order_relaxed);
    }
    m_mutex.unlock();
}

bool TvCriticalSection::isOwner() const {
    return m_owner.load(std::memory_order_relaxed) == Platform::currentThreadId();
}

TvCriticalLock::TvCriticalLock(TvCriticalSection& section) : m_section(section) {
    m_section.enter();
    m_count = 1;
}

TvCriticalLock::~TvCriticalLock() {
    while (m_count > 0) {
        --m_count;
        m_section.leave();
    }
}

void TvCriticalLock::lock() {
    m_section.enter();
    ++m_count;
}

void TvCriticalLock::unlock() {
    m_section.leave();
    --m_count;
}

} // namespace Tavrin::Thread
