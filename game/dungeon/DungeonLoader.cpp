#include "engine/thread/Thread.h"
#include "game/core/script/ScriptController.h"
#include "game/dungeon/Dungeon.h"

namespace Fenmoor::Dungeon {

using Tavrin::Thread::TvCriticalLock;

void CDungeon::addJob(Job job) {
    const std::shared_ptr<Tavrin::Thread::TvThread> loader = m_pLoaderThread;
    if (!loader || !job) {
        return;
    }
    TvCriticalLock lock(loader->getCriticalSection());
    m_jobs.push_back(std::move(job));
    m_jobListEmpty.reset();
    loader->resume();
}

bool CDungeon::isLoaderBusy() const {
    const std::shared_ptr<Tavrin::Thread::TvThread> loader = m_pLoaderThread;
    if (!loader) {
        return false;
    }
    // A job leaves the list only once it has run.
    TvCriticalLock lock(loader->getCriticalSection());
    return !m_jobs.empty();
}

// The pool hands out readers with no entry open, so the loader has no reader to wait for
// before a job; a reader leased here without an open would stay out of the pool for good.
void CDungeon::runJobs() {
    Tavrin::Thread::TvThread& loader = *m_pLoaderThread;
    while (loader.update()) {
        // The job is copied under the lock and called without it: `addJob` may append (and
        // move the list's storage) while the job runs.
        Job job;
        {
            TvCriticalLock lock(loader.getCriticalSection());
            if (m_jobs.empty()) {
                m_jobListEmpty.set();
                loader.suspend(0);
                continue;
            }
            job = m_jobs.front();
        }
        job();
        TvCriticalLock lock(loader.getCriticalSection());
        m_jobs.pop_front();
        if (m_jobs.empty()) {
            m_jobListEmpty.set();
            loader.suspend(0);
        } else {
            loader.resume();
        }
    }
}

void CDungeon::addDeferredCall(DeferredCall call) {
    if (!call) {
        return;
    }
    std::lock_guard lock(m_deferredMutex);
    m_deferredCalls.push_back(std::move(call));
}

void CDungeon::runDeferredCalls() {
    // One call at a time, run without the lock: a call may add calls, and so may a loader
    // meanwhile; both still run in this pass. The list is emptied when the pass reaches its end.
    for (size_t index = 0;; ++index) {
        DeferredCall call;
        {
            std::lock_guard lock(m_deferredMutex);
            if (index >= m_deferredCalls.size()) {
                m_deferredCalls.clear();
                return;
            }
            call = std::move(m_deferredCalls[index]);
        }
        call();
    }
}

void CDungeon::setLoadingScreen(std::shared_ptr<CScriptController> controller) {
    {
        std::lock_guard lock(m_loadingScreenMutex);
        m_pLoadingScreen = std::move(controller);
    }
    m_loadingScreenLoaded.store(true, std::memory_order_release);
}

void CDungeon::resetLoadingScreen() {
    releaseLoadingScreenScript();
    m_loadingScreenEnabled.store(false);
}

void CDungeon::releaseLoadingScreenScript() {
    // Freed outside the lock; a copy the game thread still calls keeps it alive until then.
    std::shared_ptr<CScriptController> released;
    std::lock_guard lock(m_loadingScreenMutex);
    released = std::move(m_pLoadingScreen);
    m_pLoadingScreen.reset();
    m_loadingScreenLoaded.store(false, std::memory_order_release);
}

std::shared_ptr<CScriptController> CDungeon::getLoadingScreen() const {
    std::lock_guard lock(m_loadingScreenMutex);
    return m_pLoadingScreen;
}

} // namespace Fenmoor::Dungeon
