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

namespace {
// Attempts on a held section before the caller goes to sleep: most holds are short.
constexpr int kSpinAttempts = 64;
} // namespace

void TvCriticalSection::enter() {
    const uint32_t self = Platform::currentThreadId();
    uint32_t owner = kNoOwner;
    if (m_owner.compare_exchange_strong(owner, self, std::memory_order_acquire, std::memory_order_relaxed)) {
        m_count.store(1, std::memory_order_relaxed);
        return;
    }
    if (owner == self) {
        m_count.store(m_count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return;
    }
    waitForOwnership(self);
    m_count.store(1, std::memory_order_relaxed);
}

void TvCriticalSection::waitForOwnership(uint32_t self) {
    for (int attempt = 0;; ++attempt) {
        uint32_t owner = kNoOwner;
        if (m_owner.compare_exchange_weak(owner, self, std::memory_order_acquire,
                                          std::memory_order_relaxed)) {
            return;
        }
        if (attempt < kSpinAttempts || owner == kNoOwner) {
            continue;
        }
        // The sleeper count is raised before the owner word is read again, and a leave clears
        // the owner word before it reads the count (both sequentially consistent), so either the
        // leave sees this sleeper and wakes it, or this thread sees the section free and does not
        // sleep. wait() itself returns at once when the word no longer holds `owner`.
        m_sleepers.fetch_add(1, std::memory_order_seq_cst);
        owner = m_owner.load(std::memory_order_seq_cst);
        if (owner != kNoOwner) {
            m_owner.wait(owner, std::memory_order_relaxed);
        }
        m_sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
}

void TvCriticalSection::leave() {
    // A caller that does not hold the section must not release it, so a leave from another
    // thread is reported the same way as a leave without enter.
    if (!isOwner()) {
        throw Exception::TvRuntimeException("TvCriticalSectionをEnterしていないのにLeaveしている.");
    }
    const uint32_t count = m_count.load(std::memory_order_relaxed) - 1;
    m_count.store(count, std::memory_order_relaxed);
    if (count != 0) {
        return;
    }
    m_owner.exchange(kNoOwner, std::memory_order_seq_cst);
    if (m_sleepers.load(std::memory_order_seq_cst) != 0) {
        m_owner.notify_all();
    }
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
