#include "game/core/manager/FrameLock.h"

#include <chrono>

namespace Fenmoor {

namespace {
// How often a waiting loader looks whether it is being stopped.
constexpr uint32_t kLoaderPollMs = 5;
} // namespace

bool CFrameLock::tryLockFor(uint32_t ms) {
    return m_mutex.try_lock_for(std::chrono::milliseconds(ms));
}

bool CFrameLock::lockFromLoader(Tavrin::Thread::ITavrinThread& loader) {
    while (loader.isValid()) {
        if (tryLockFor(kLoaderPollMs)) {
            return true;
        }
    }
    return false;
}

CLoaderFrameGuard::~CLoaderFrameGuard() {
    if (m_locked) {
        m_lock.unlock();
    }
}

} // namespace Fenmoor
