#include "engine/thread/ThreadManager.h"

#include "engine/system/DebugOutput.h"
#include "engine/system/Exception.h"
#include "engine/system/Text.h"
#include "platform/Log.h"
#include "platform/ThreadException.h"
#include "platform/ThreadId.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>

namespace Tavrin::Thread {

using Utility::debugPrint;

namespace {

std::atomic<uint32_t> g_escapedExceptions{0};

// A thread body that an exception left: counted and told, or the end of the program for a thread
// whose work others wait for.
void handleEscapedException(TvThread& thread, uint32_t threadId, const char* what) {
    g_escapedExceptions.fetch_add(1);
    if (thread.doesExceptionEndProgram()) {
        Platform::endProgramForThreadException(threadId, what);
    }
    Platform::reportThreadException(threadId, what, false);
}

} // namespace

uint32_t TvThreadManager::getEscapedExceptionCount() {
    return g_escapedExceptions.load();
}

TvThreadManager::TvThreadManager() {
    m_mainThread = std::make_shared<TvThread>();
    const uint32_t id = Platform::currentThreadId();
    m_mainThread->setHandle(Platform::NativeThread::adoptCurrent(id));
    m_mainThread->setThreadId(id);
    debugPrint(u"MainThread h=%d\n", id);
    auto record = std::make_shared<TvThreadData>();
    record->spThread = m_mainThread;
    TvCriticalLock lock(getCriticalSection());
    addThread(record);
}

TvThreadManager::~TvThreadManager() {
    if (!m_threads.empty()) {
        // Raising from a destructor would end the process without the message; the misuse
        // is reported on the error log instead.
        const Exception::TvRuntimeException misuse(
            "WinMain()またはmain()から抜ける前にendMainThread()を呼び出さなければなりません。");
        Platform::writeLog(Platform::LogCategory::Error, misuse.getMessage());
    }
    // The main thread's object must not try to stop itself through a manager that is going
    // away (that would create a new one).
    if (m_mainThread) {
        m_mainThread->setHandle(nullptr);
        m_mainThread->setThreadId(0);
    }
}

TvResult TvThreadManager::startThread(const std::shared_ptr<TvThread>& thread) {
    auto record = std::make_shared<TvThreadData>();
    record->spThread = thread;
    return startRecord(record);
}

TvResult TvThreadManager::startThread(TvThread* thread) {
    auto record = std::make_shared<TvThreadData>();
    record->pThread = thread;
    return startRecord(record);
}

TvResult TvThreadManager::startRecord(const std::shared_ptr<TvThreadData>& record) {
    TvCriticalLock lock(getCriticalSection());
    TvThread* thread = record->thread();
    if (thread == nullptr) {
        return -1;
    }
    if (thread->getHandle()) {
        return kResultFalse;
    }
    thread->getInvalidateEvent().reset();
    return createThread(record);
}

TvResult TvThreadManager::createThread(const std::shared_ptr<TvThreadData>& record) {
    TvCriticalLock lock(getCriticalSection());
    TvThread* thread = record->thread();
    m_started.reset();
    // The id is known before the thread runs; the handle is stored before the body runs
    // because the entry takes the manager lock, held here until the thread is registered.
    const uint32_t id = Platform::allocateThreadId();
    // What the thread's record needs is made before the thread starts: once it runs, a failing
    // allocation would leave it running unknown to the manager, which nobody would wait for.
    std::list<std::shared_ptr<TvThreadData>> entry{record};
    auto slot = std::make_shared<std::unique_ptr<Platform::NativeThread>>();
    thread->setThreadId(id);
    *slot = Platform::NativeThread::start(id, [record] { threadEntry(record); });
    if (!*slot) {
        thread->setThreadId(0);
        return -1;
    }
    thread->setHandle(TvThreadHandle(slot, slot->get()));
    m_threads.splice(m_threads.end(), entry);
    m_waitSet.notifyAll();
    return m_started.wait(0);
}

void TvThreadManager::threadEntry(std::shared_ptr<TvThreadData> record) {
    TvThreadManager* manager = getInstance();
    manager->m_started.set();
    { TvCriticalLock registered(manager->getCriticalSection()); }
    TvThread* thread = record->thread();
    // The calling thread's own id: a stop from outside may already have taken it from the object.
    const uint32_t threadId = Platform::currentThreadId();
    TvThread::setRunning(thread);
    try {
        if (thread->hasThreadFunction()) {
            thread->callThreadFunction();
        } else {
            thread->run();
        }
    } catch (const Exception::TvException& e) {
        char what[256] = "an engine exception";
        try {
            const std::string message = e.getMessage();
            std::snprintf(what, sizeof what, "%s", message.c_str());
        } catch (...) {
            // No memory for the message: the kind is all that is told.
        }
        handleEscapedException(*thread, threadId, what);
    } catch (const std::exception& e) {
        handleEscapedException(*thread, threadId, e.what());
    } catch (...) {
        handleEscapedException(*thread, threadId, "an unknown exception");
    }
    thread->invalidateThread();
    thread->callExitHandlers();
    TvThread::setRunning(nullptr);
    manager->removeThread(record.get());
}

void TvThreadManager::addThread(const std::shared_ptr<TvThreadData>& record) {
    TvCriticalLock lock(getCriticalSection());
    m_threads.push_back(record);
    m_waitSet.notifyAll();
}

void TvThreadManager::removeThread(const TvThreadData* record) {
    std::shared_ptr<TvThreadData> removed;
    TvCriticalLock lock(getCriticalSection());
    auto it = std::find_if(m_threads.begin(), m_threads.end(),
                           [record](const auto& entry) { return entry.get() == record; });
    if (it != m_threads.end()) {
        removed = *it;
        removed->thread()->setHandle(nullptr);
        removed->thread()->setThreadId(0);
        m_threads.erase(it);
    }
    m_waitSet.notifyAll();
}

TvThread* TvThreadManager::findThread(uint32_t threadId) {
    TvCriticalLock lock(getCriticalSection());
    for (const auto& record : m_threads) {
        if (record->thread()->getThreadId() == threadId) {
            return record->thread();
        }
    }
    return nullptr;
}

TvThread* TvThreadManager::getCurrentThread() {
    return findThread(Platform::currentThreadId());
}

TvThread* TvThreadManager::getMainThread() {
    TvCriticalLock lock(getCriticalSection());
    return m_mainThread.get();
}

size_t TvThreadManager::getThreadCount() {
    TvCriticalLock lock(getCriticalSection());
    return m_threads.size();
}

TvResult TvThreadManager::stopThread(TvThread* thread) {
    if (thread == nullptr) {
        return kResultOk;
    }
    TvCriticalLock lock(getCriticalSection());
    thread->invalidateThread();
    TvThreadHandle handle = thread->getHandle();
    if (!handle) {
        return kResultOk;
    }
    if (thread->getThreadId() == Platform::currentThreadId()) {
        return -1;
    }
    const uint32_t id = thread->getThreadId();
    thread->setHandle(nullptr);
    thread->setThreadId(0);
    lock.unlock();
    debugPrint(u"stopThread() WaitForSingleObject() h=%d\n", handle->id());
    const bool ended = handle->join();
    debugPrint(u"stopThread() wait end. h=%d\n", handle->id());
    lock.lock();
    debugPrint(u"stopThread() enter ok. h=%d\n", handle->id());
    if (!ended) {
        // The thread may still run: its object keeps knowing it, so it is not forgotten.
        if (!thread->getHandle()) {
            thread->setHandle(handle);
            thread->setThreadId(id);
        }
        return kResultFalse;
    }
    return kResultOk;
}

void TvThreadManager::invalidateAllThread() {
    TvCriticalLock lock(getCriticalSection());
    for (const auto& record : m_threads) {
        record->thread()->invalidateThread();
    }
}

void TvThreadManager::waitUntilLeft(bool invalidate, bool callerIsMain) {
    for (;;) {
        if (invalidate) {
            invalidateAllThread();
        }
        if (callerIsMain) {
            if (invalidate) {
                debugPrint(u"once main thread.\n");
            }
            if (m_threads.size() <= 1) {
                return;
            }
        } else {
            if (invalidate) {
                debugPrint(u"two thread.\n");
            }
            if (m_threads.size() <= 2) {
                return;
            }
        }
        if (invalidate) {
            debugPrint(u"wait.\n");
        }
        m_waitSet.wait(0);
    }
}

bool TvThreadManager::stopAllThread() {
    if (m_stopping.load()) {
        return false;
    }
    TvCriticalLock lock(getCriticalSection());
    if (m_stopping.exchange(true)) {
        return false;
    }
    const bool callerIsMain = m_mainThread && m_mainThread->getThreadId() == Platform::currentThreadId();
    debugPrint(u"TvThreadManager::stopAllThread() try while.\n");
    waitUntilLeft(true, callerIsMain);
    return true;
}

void TvThreadManager::waitAllThread() {
    TvCriticalLock lock(getCriticalSection());
    const bool callerIsMain = m_mainThread && m_mainThread->getThreadId() == Platform::currentThreadId();
    waitUntilLeft(false, callerIsMain);
}

void TvThreadManager::endMainThread() {
    stopAllThread();
    TvCriticalLock lock(getCriticalSection());
    if (m_mainThread) {
        m_mainThread->callExitHandlers();
        m_mainThread->clearExitHandlers();
    }
    m_threads.clear();
    m_waitSet.notifyAll();
    if (m_mainThread) {
        m_mainThread->setHandle(nullptr);
        m_mainThread->setThreadId(0);
    }
    m_mainThread.reset();
}

} // namespace Tavrin::Thread
