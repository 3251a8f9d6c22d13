#include "engine/thread/CriticalSection.h"

#include "engine/system/Exception.h"
#include "platform/Log.h"

#include <cstdlib>

namespace Tavrin::Thread {

namespace {
// Attempts on a held section before the caller goes to sleep: most holds are short.
constexpr int kSpinAttempts = 64;
} // namespace

TvCriticalSection::~TvCriticalSection() {
    if (m_count.load() != 0) {
        Platform::writeLog(Platform::LogCategory::Error,
                           "TvCriticalSectionをEnterした回数だけLeaveしないまま終了している.");
        std::abort();
    }
}

void TvCriticalSection::waitForOwnership(uint32_t self) {
    for (int attempt = 0;; ++attempt) {
        uint32_t word = m_owner.load(std::memory_order_relaxed);
        if (word == kNoOwner) {
            if (m_owner.compare_exchange_weak(word, self, std::memory_order_acquire,
                                              std::memory_order_relaxed)) {
                return;
            }
            continue;
        }
        if (attempt < kSpinAttempts) {
            continue;
        }
        // Sleep only on a word that carries the sleepers bit: the leave that clears it sees the
        // bit and wakes every sleeper, and a leave that came first has changed the word, so
        // wait() returns at once. A thread woken without getting the section marks it again.
        if ((word & kSleepersBit) == 0) {
            if (!m_owner.compare_exchange_weak(word, word | kSleepersBit, std::memory_order_relaxed)) {
                continue;
            }
            word |= kSleepersBit;
        }
        m_owner.wait(word, std::memory_order_relaxed);
    }
}

void TvCriticalSection::wakeSleepers(std::atomic<uint32_t>& word) {
    word.notify_all();
}

void TvCriticalSection::throwNotEntered() {
    throw Exception::TvRuntimeException("TvCriticalSectionをEnterしていないのにLeaveしている.");
}

} // namespace Tavrin::Thread
