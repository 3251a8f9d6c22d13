#pragma once

#include "engine/system/Result.h"
#include "engine/thread/Event.h"
#include "engine/thread/Singleton.h"
#include "engine/thread/Thread.h"
#include "engine/thread/WaitSet.h"

#include <atomic>
#include <list>
#include <memory>

namespace Tavrin::Thread {

// The process-wide registry of running threads. The thread that first uses it is recorded as
// the main thread. Every operation holds the manager lock (the lock of its wait set), which
// may be held while a thread's own lock is taken, never the reverse.
class TvThreadManager {
public:
    // One registered thread: started by plain pointer (the owner keeps the object alive) or by
    // shared pointer (the record keeps it alive).
    struct TvThreadData {
        TvThread* pThread = nullptr;
        std::shared_ptr<TvThread> spThread;
        TvThread* thread() const { return pThread != nullptr ? pThread : spThread.get(); }
    };

    static TvThreadManager* getInstance() { return System::singleton<TvThreadManager>::getInstance(); }

    TvThreadManager();
    virtual ~TvThreadManager();
    TvThreadManager(const TvThreadManager&) = delete;
    TvThreadManager& operator=(const TvThreadManager&) = delete;

    // 0 once the new thread runs, 1 when it was already started, -1 when it could not start.
    TvResult startThread(const std::shared_ptr<TvThread>& thread);
    TvResult startThread(TvThread* thread);
    // Invalidates the thread and waits for its end: 0 ended (or never ran), -1 when called by
    // the thread itself (it is only invalidated), 1 when its end could not be confirmed (the
    // thread stays known to its object).
    TvResult stopThread(TvThread* thread);

    TvThread* findThread(uint32_t threadId);
    TvThread* getCurrentThread();
    TvThread* getMainThread();
    size_t getThreadCount();

    void invalidateAllThread();
    // Invalidates every thread and waits until only the main thread (and the caller) are left.
    // Runs once per process: later calls return false at once.
    bool stopAllThread();
    // Waits until only the main thread (and the caller) are left.
    void waitAllThread();
    // Stops everything, runs the main thread's exit handlers and empties the registry.
    void endMainThread();

    TvCriticalSection& getCriticalSection() { return m_waitSet.getCriticalSection(); }

    // How many thread bodies an exception has left in this process so far. Each such thread ends
    // the normal way, the others go on, and a line on the error log names the exception; a program
    // that finds the count above 0 at its end failed, and says so in its status. A thread whose
    // exception ends the program (TvThread::setExceptionEndsProgram) ends it at once instead.
    static uint32_t getEscapedExceptionCount();

private:
    TvResult startRecord(const std::shared_ptr<TvThreadData>& record);
    TvResult createThread(const std::shared_ptr<TvThreadData>& record);
    void addThread(const std::shared_ptr<TvThreadData>& record);
    void removeThread(const TvThreadData* record);
    void waitUntilLeft(bool invalidate, bool callerIsMain);
    static void threadEntry(std::shared_ptr<TvThreadData> record);

    TvWaitSet m_waitSet;
    std::list<std::shared_ptr<TvThreadData>> m_threads;
    TvEvent m_started;
    std::atomic<bool> m_stopping{false};
    std::shared_ptr<TvThread> m_mainThread;
};

} // namespace Tavrin::Thread
