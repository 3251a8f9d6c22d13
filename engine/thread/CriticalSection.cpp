#include "engine/thread/CriticalSection.h"

#include "engine/system/Exception.h"
#include "platform/Log.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>

namespace Tavrin::Thread {

namespace {
// Attempts on a held section before the caller goes to sleep: most holds are short.
constexpr int kSpinAttempts = 64;
// How long a sleeper sleeps before it looks at the word again (see the class comment): a short
// first slice, as a leave that missed the sleepers bit stores "no owner" a moment later, then
// longer ones, so that a thread held off for long hardly wakes in between.
constexpr std::chrono::milliseconds kFirstSleepSlice{1};
constexpr std::chrono::milliseconds kLongestSleepSlice{64};

// Where the sleepers of every section sleep: a leave that found sleepers wakes all of them, and
// each looks at its own section's word. Contention is rare, and living outside the sections
// lets a leave wake sleepers after its last access to its section.
struct Sleepers {
    std::mutex mutex;
    std::condition_variable woken;
};

Sleepers& sleepers() {
    // Never destroyed: threads may still leave sections while the process exits. Made in place,
    // so that entering a section never fails for want of memory.
    alignas(Sleepers) static unsigned char storage[sizeof(Sleepers)];
    static Sleepers* instance = new (storage) Sleepers();
    return *instance;
}
} // namespace

TvCriticalSection::~TvCriticalSection() {
    if (m_count.load() != 0) {
        Platform::writeLog(Platform::LogCategory::Error,
                           "TvCriticalSectionをEnterした回数だけLeaveしないまま終了している.");
        std::abort();
    }
}

void TvCriticalSection::waitForOwnership(uint32_t self) {
    std::chrono::milliseconds slice = kFirstSleepSlice;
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
        // Sleep only on a word that carries the sleepers bit: a leave that sees the bit wakes
        // every sleeper. A leave that read the word just before the bit was set stores "no
        // owner" without waking anyone; the sleeper then finds it after one slice at most. A
        // thread woken without getting the section marks it again.
        if ((word & kSleepersBit) == 0) {
            if (!m_owner.compare_exchange_weak(word, word | kSleepersBit, std::memory_order_relaxed)) {
                continue;
            }
            word |= kSleepersBit;
            slice = kFirstSleepSlice;
        }
        Sleepers& all = sleepers();
        std::unique_lock lock(all.mutex);
        // Under the mutex, so that a leave that swaps the word afterwards cannot wake before
        // this thread sleeps.
        if (m_owner.load(std::memory_order_relaxed) == word &&
            all.woken.wait_for(lock, slice) == std::cv_status::timeout) {
            slice = std::min(slice * 2, kLongestSleepSlice);
        }
    }
}

void TvCriticalSection::wakeSleepers() {
    Sleepers& all = sleepers();
    { const std::lock_guard lock(all.mutex); }
    all.woken.notify_all();
}

void TvCriticalSection::throwNotEntered() {
    throw Exception::TvRuntimeException("TvCriticalSectionをEnterしていないのにLeaveしている.");
}

} // namespace Tavrin::Thread
