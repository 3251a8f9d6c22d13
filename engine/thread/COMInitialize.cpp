/*
 * Keeps one entry per thread id in a list guarded by m_section. A thread's first initialize adds
 * its entry and registers uninitialize as an exit handler of that thread; later calls only raise
 * the count.
 */
#include "engine/thread/COMInitialize.h"

#include "engine/thread/ThreadManager.h"
#include "platform/ThreadId.h"

#include <algorithm>

namespace Tavrin::Utility {

TvResult TvCOMInitalize::initialize() {
    const uint32_t id = Platform::currentThreadId();
    {
        // The manager and the thread's own lock are never taken while this lock is held:
        // exit handlers take this lock under the thread's lock.
        Thread::TvCriticalLock lock(m_section);
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [id](const Entry& e) { return e.threadId == id; });
        if (it != m_entries.end()) {
            ++it->count;
            return kResultOk;
        }
        m_entries.push_back({id, 1});
    }
    // The entry is already stored, so after -2 a second call by the same thread finds it and
    // returns kResultOk with count 2.
    Thread::TvThread* thread = Thread::TvThreadManager::getInstance()->findThread(id);
    if (thread == nullptr) {
        return -2;
    }
    thread->addExitHandler([this] { uninitialize(); });
    return kResultOk;
}

void TvCOMInitalize::uninitialize() {
    Thread::TvCriticalLock lock(m_section);
    const uint32_t id = Platform::currentThreadId();
    // Drops the whole entry whatever its count: after three initialize calls, one uninitialize
    // brings getCount to 0.
    std::erase_if(m_entries, [id](const Entry& e) { return e.threadId == id; });
}

uint32_t TvCOMInitalize::getCount() {
    Thread::TvCriticalLock lock(m_section);
    const uint32_t id = Platform::currentThreadId();
    for (const Entry& e : m_entries) {
        if (e.threadId == id) {
            return e.count;
        }
    }
    return 0;
}

} // namespace Tavrin::Utility
