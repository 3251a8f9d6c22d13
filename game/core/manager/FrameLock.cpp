#include "game/core/manager/FrameLock.h"

#include <chrono>
#include <thread>

namespace Fenmoor {

namespace {
// How often a waiter tries the lock again; a loader also looks each time whether it is being
// stopped.
constexpr auto kPollStep = std::chrono::milliseconds(1);
} // namespace

bool CFrameLock::tryLockFor(uint32_t ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (m_mutex.try_lock()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
}

bool CFrameLock::lockFromLoader(Tavrin::Thread::ITavrinThread& loader) {
    while (loader.isValid()) {
        if (m_mutex.try_lock()) {
            return true;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return false;
}

CFrameLockFromLoader::~CFrameLockFromLoader() {
    if (m_locked) {
        m_lock.unlock();
    }
}

} // namespace Fenmoor
