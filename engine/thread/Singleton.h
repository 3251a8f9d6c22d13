#pragma once

#include "engine/thread/CriticalSection.h"
#include "engine/thread/TavrinManager.h"

#include <atomic>

namespace Tavrin::System {

// A lazily created process-wide instance of T. While the engine manager is alive, creation
// and release run under the type's own lock with a second test inside it, so two threads
// racing to the first use create one instance; before and after that (static construction
// and exit) they run unlocked. One static singleton<T> object releases the instance at exit.
template <typename T> class singleton {
public:
    virtual ~singleton() { release(); }

    static T* getInstance() {
        createInstance();
        return ms_pInstance.load(std::memory_order_acquire);
    }

    static void createInstance() {
        if (ms_pInstance.load(std::memory_order_acquire) != nullptr) {
            return;
        }
        (void)&ms_releaser; // make sure the exit-time releaser exists
        if (TvTavrinManager::isAlive()) {
            Thread::TvCriticalLock lock(section());
            if (ms_pInstance.load(std::memory_order_relaxed) == nullptr) {
                ms_pInstance.store(new T(), std::memory_order_release);
            }
        } else {
            ms_pInstance.store(new T(), std::memory_order_release);
        }
    }

    static void release() {
        if (ms_pInstance.load(std::memory_order_acquire) == nullptr) {
            return;
        }
        if (TvTavrinManager::isAlive()) {
            Thread::TvCriticalLock lock(section());
            delete ms_pInstance.exchange(nullptr);
        } else {
            delete ms_pInstance.exchange(nullptr);
        }
    }

    static bool exists() { return ms_pInstance.load(std::memory_order_acquire) != nullptr; }

private:
    static Thread::TvCriticalSection& section() {
        static Thread::TvCriticalSection s;
        return s;
    }

    static inline std::atomic<T*> ms_pInstance{nullptr};
    static singleton<T> ms_releaser;
};

template <typename T> singleton<T> singleton<T>::ms_releaser;

} // namespace Tavrin::System
