/*
 * Drives thread objects, the manager that keeps a record of each running one, the events and wait
 * sets threads block on, and a per-thread initialisation count. A started body can find itself
 * through the manager; when it ends, by return or by exception, its exit handlers run and its
 * handle, id and record go. Loops end by cooperation: update returns false after a stop, blocks
 * while suspended and throws after an interrupt. Tests that end the process-wide manager, or the
 * program, run in a process of their own and answer by exit status.
 */
#include "engine/thread/Thread.h"
#include "engine/system/Exception.h"
#include "engine/thread/COMInitialize.h"
#include "engine/thread/TavrinManager.h"
#include "engine/thread/ThreadManager.h"
#include "platform/ThreadId.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

using namespace Tavrin::Thread;
using Tavrin::Exception::TvIllegalMonitorStateException;
using Tavrin::Exception::TvInterruptedException;
using SteadyClock = std::chrono::steady_clock;

namespace {

int64_t msSince(SteadyClock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - start).count();
}

// Polls about once a millisecond and tests the condition before the time, so one that already
// holds returns without sleeping. The limit is looked at only between calls: a predicate that
// blocks is not cut short.
template <typename Pred> bool eventually(Pred pred, int ms = 5000) {
    const auto start = SteadyClock::now();
    while (!pred()) {
        if (msSince(start) > ms) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A thread whose loop runs while update() is true, counting passes.
class LoopThread : public TvThread {
public:
    // The stop has to come in this destructor: it waits for run to end, and run uses passes and
    // loopEnded, which are gone by the time the base destructor runs.
    ~LoopThread() override { stop(); }
    void run() override {
        while (update()) {
            passes.fetch_add(1);
            sleep(1);
        }
        loopEnded = true;
    }
    std::atomic<int> passes{0};
    std::atomic<bool> loopEnded{false};
};

} // namespace

TEST(Thread, BodyThatReturnsAtOnceLeavesNoRecordNorHandle) {
    std::atomic<uint32_t> idSeenByBody{0};
    std::atomic<bool> handleSeenByBody{false};
    TvThread thread;
    thread.setThreadFunction([&] {
        // Asking the manager rather than using the captured object shows that the record, id and
        // handle are in place before the body runs.
        TvThread* self = TvThreadManager::getInstance()->getCurrentThread();
        idSeenByBody = self ? self->getThreadId() : 0;
        handleSeenByBody = self && self->getHandle() != nullptr;
    });
    const size_t before = TvThreadManager::getInstance()->getThreadCount();
    EXPECT_EQ(thread.start(), 0);
    // No stop is called here, so the thread's own end has to remove the record and clear the
    // handle, the id and the validity.
    ASSERT_TRUE(eventually([&] { return TvThreadManager::getInstance()->getThreadCount() == before; }));
    EXPECT_NE(idSeenByBody.load(), 0u);
    EXPECT_TRUE(handleSeenByBody.load());
    EXPECT_EQ(thread.getHandle(), nullptr);
    EXPECT_EQ(thread.getThreadId(), 0u);
    EXPECT_FALSE(thread.isValid());
    // It can be started again; its invalidation is cleared at start.
    std::atomic<int> validAtSecondRun{-1};
    // The starting value -1 means the body has not run yet, which keeps it apart from 0 for
    // invalid and 1 for valid.
    thread.setThreadFunction([&] { validAtSecondRun = thread.isValid() ? 1 : 0; });
    EXPECT_EQ(thread.start(), 0);
    ASSERT_TRUE(eventually([&] { return validAtSecondRun.load() != -1; }));
    EXPECT_EQ(thread.stop(), 0);
    EXPECT_EQ(validAtSecondRun.load(), 1);
}

TEST(Thread, StartTwiceAnswersAlreadyStartedAndStopFromOutsideEndsTheLoop) {
    LoopThread thread;
    EXPECT_EQ(thread.start(), 0);
    EXPECT_EQ(thread.start(), 1);
    // Waits for a pass so that the stop meets a running loop. The stop returns only after run has
    // ended, which is why loopEnded can be checked without polling.
    ASSERT_TRUE(eventually([&] { return thread.passes.load() > 0; }));
    EXPECT_EQ(thread.stop(), 0);
    EXPECT_TRUE(thread.loopEnded.load());
    EXPECT_EQ(thread.getHandle(), nullptr);
    EXPECT_EQ(thread.stop(), 0); // already ended
}

TEST(Thread, StopFromInsideAnswersMinusOneAndTheLoopEndsAtItsNextUpdate) {
    std::atomic<int> insideResult{99};
    std::atomic<int> passesAfterStop{0};
    auto thread = std::make_shared<TvThread>();
    // The body gets a plain pointer because a captured shared pointer would make the object own
    // itself through its stored function, and it would never be freed.
    TvThread* raw = thread.get();
    thread->setThreadFunction([&, raw] {
        // A thread cannot wait for its own end, so the stop only marks it and answers -1. The
        // first update after it already returns false, which leaves passesAfterStop at 0.
        insideResult = raw->stop();
        while (raw->update()) {
            passesAfterStop.fetch_add(1);
        }
    });
    // Started by shared pointer: the record keeps the object alive until the body returns.
    EXPECT_EQ(TvThreadManager::getInstance()->startThread(thread), 0);
    ASSERT_TRUE(eventually([&] { return insideResult.load() != 99; }));
    EXPECT_EQ(insideResult.load(), -1);
    // The handle goes only after the body has returned, so the pass count read below is final and
    // the captured locals are no longer in use.
    EXPECT_TRUE(eventually([&] { return thread->getHandle() == nullptr; }));
    EXPECT_EQ(passesAfterStop.load(), 0);
}

TEST(Thread, NestedSuspendNeedsAsManyResumesAndALimitLetsUpdateReturn) {
    TvThread thread;
    // The answer tells whether the thread was suspended before the call: false for the first, true
    // for the nested one. The depth goes 1, 2, then 1 after one resume, which is still suspended,
    // and 0 after the second.
    EXPECT_FALSE(thread.suspend(0));
    EXPECT_TRUE(thread.suspend(0));
    thread.resume();
    EXPECT_TRUE(thread.isSuspended());
    thread.resume();
    EXPECT_FALSE(thread.isSuspended());

    // Blocked in update until the resume.
    std::atomic<bool> returned{false};
    // A limit of 0 means none, so only the resume lets the update return. The object is never
    // started: update blocks whichever thread calls it.
    thread.suspend(0);
    std::thread waiter([&] {
        thread.update();
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned.load());
    thread.resume();
    waiter.join();
    EXPECT_TRUE(returned.load());

    // With a limit, update returns after about the limit and the thread stays suspended.
    thread.suspend(50);
    const auto start = SteadyClock::now();
    EXPECT_TRUE(thread.update());
    // The bound of 45 ms leaves room for a wait of 50 ms that is measured a little short.
    EXPECT_GE(msSince(start), 45);
    EXPECT_TRUE(thread.isSuspended());
    thread.resume();
}

TEST(Thread, InterruptMakesSleepThrowOnceAndClearsTheFlag) {
    TvThread thread;
    thread.interrupt();
    EXPECT_TRUE(thread.isInterrupted());
    const auto start = SteadyClock::now();
    // The interrupt came before the sleep and is not lost: the sleep throws without waiting out
    // its second, and the throw clears the flag so that the next sleep runs normally.
    EXPECT_THROW(thread.sleep(1000), TvInterruptedException);
    EXPECT_LT(msSince(start), 500);
    EXPECT_FALSE(thread.isInterrupted());
    EXPECT_FALSE(thread.sleep(20)); // timed out normally
    EXPECT_GE(msSince(start), 15);

    // An interrupt during the wait wakes it and raises after it.
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        thread.interrupt();
    });
    // Without a limit, only the interrupt can end this wait. If it arrives before the wait begins,
    // the pending flag makes the call throw all the same, so the order of the two threads does not
    // matter.
    EXPECT_THROW(thread.waitInvalidate(0), TvInterruptedException);
    other.join();

    thread.interrupt();
    EXPECT_THROW(thread.update(), TvInterruptedException);
}

TEST(Thread, InvalidateWakesSleepAndWaitInvalidate) {
    TvThread thread;
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        thread.invalidateThread();
    });
    EXPECT_FALSE(thread.waitInvalidate(0)); // woken, not timed out
    other.join();
    EXPECT_FALSE(thread.isValid());
    // Validity and the wake-up signal are separate. The first wait used up the signal, so this one
    // times out and returns true although the thread is still invalid.
    EXPECT_TRUE(thread.waitInvalidate(10)); // the signal was consumed: times out
}

TEST(Thread, ExitHandlersRunOnTheEndingThreadInOrderAndEmptyOnesAreSkipped) {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<uint32_t> bodyId{0};
    std::atomic<bool> onOwnThread{true};
    TvThread thread([&] { bodyId = Tavrin::Platform::currentThreadId(); });
    auto record = [&](int n) {
        return [&, n] {
            std::lock_guard lock(mutex);
            order.push_back(n);
            // Handlers run after the body, so bodyId is already set when they compare against it.
            if (Tavrin::Platform::currentThreadId() != bodyId.load()) {
                onOwnThread = false;
            }
        };
    };
    const uint32_t id1 = thread.addExitHandler(record(1));
    const uint32_t id2 = thread.addExitHandler(record(2));
    // An empty function is accepted here and passed over at the end; calling it would throw
    // std::bad_function_call.
    thread.addExitHandler(nullptr);
    const uint32_t id3 = thread.addExitHandler(record(3));
    EXPECT_LT(id1, id2);
    EXPECT_LT(id2, id3);
    thread.removeExitHandler(id2);
    thread.removeExitHandler(12345678); // unknown: nothing
    ASSERT_EQ(thread.start(), 0);
    EXPECT_EQ(thread.stop(), 0);
    // Added were 1, 2, an empty one and 3; 2 was removed by its id, which leaves 1 and 3 in the
    // order of adding. The stop has waited for the handlers, so the vector is read without the
    // mutex.
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    EXPECT_TRUE(onOwnThread.load());
}

// The thread ends the normal way; the exception used to be told only in debug builds' output, so
// a game thread that memory ran out under ended the program in order, silent and successful.
TEST(Thread, AnExceptionLeavingTheBodyEndsTheThreadNormallyWithALineAndIsCounted) {
    struct Case {
        const char* name;
        std::function<void()> body;
        const char* told;
    };
    // The three bodies cover an engine exception, a standard one and a thrown int, which has no
    // message to print and so gets a fixed text. For the engine's own, only the start of the line
    // is checked.
    const Case cases[] = {
        {"engine", [] { throw TvInterruptedException(); }, "ended by an exception: "},
        {"standard", [] { throw std::bad_alloc(); }, "ended by an exception: std::bad_alloc"},
        {"other", [] { throw 7; }, "ended by an exception: an unknown exception"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tavrin::Test::LogCapture log;
        // The count is shared by the whole process and grows from case to case, so only the
        // difference is compared. The log capture is new in each round, so exactly one error line
        // is expected.
        const uint32_t before = TvThreadManager::getEscapedExceptionCount();
        std::atomic<bool> exitHandlerRan{false};
        TvThread thread(c.body);
        thread.addExitHandler([&] { exitHandlerRan = true; });
        ASSERT_EQ(thread.start(), 0);
        EXPECT_EQ(thread.stop(), 0);
        EXPECT_TRUE(exitHandlerRan.load());
        EXPECT_EQ(TvThreadManager::getEscapedExceptionCount(), before + 1);
        std::vector<std::string> errors;
        for (const auto& line : log.lines()) {
            if (line.category == Tavrin::Platform::LogCategory::Error) {
                errors.push_back(line.text);
            }
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.told), std::string::npos) << errors[0];
    }
}

// A thread whose work another waits for (a loader) ended alone, its work never done, and the
// waiting thread waited for good. Now the program ends at once with the line and status 1. The
// waiting side gives up after a minute, which only keeps a failing run from hanging.
TEST(Thread, AnExceptionLeavingTheBodyOfAThreadMarkedSoEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> workDone{false};
            const auto work = []() -> bool {
                // Leaves the body before the assignment to workDone, so the flag can never become
                // true and only the end of the program stops the wait below.
                throw Tavrin::Exception::TvRuntimeException("the loader broke");
            };
            TvThread loader([&] { workDone = work(); });
            loader.setExceptionEndsProgram(true);
            if (loader.start() != 0) {
                // Each way out has its own status: 3 if the thread did not start, 2 if the wait
                // ran out, 0 if the work was done. Only the 1 from the ending program, with its
                // line on stderr, passes.
                std::_Exit(3);
            }
            if (!eventually([&] { return workDone.load(); }, 60'000)) {
                std::fprintf(stderr, "still waiting for the loader\n");
                std::_Exit(2);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(1),
        "thread [0-9]+ ended by an exception: the loader broke; the program ends");
}

TEST(Thread, DestroyingARunningThreadStopsIt) {
    std::atomic<bool> ended{false};
    {
        // The inner block makes the destructor run before the check. The body is a stored function
        // using only variables that outlive the object, so the base destructor's stop is enough,
        // unlike in LoopThread.
        TvThread thread;
        thread.setThreadFunction([&] {
            while (thread.update()) {
                thread.sleep(5);
            }
            ended = true;
        });
        ASSERT_EQ(thread.start(), 0);
    }
    EXPECT_TRUE(ended.load());
}

TEST(TvEvent, AWaitConsumesTheSignalButTheFlagStaysUntilReset) {
    TvEvent event;
    EXPECT_FALSE(event.isSet());
    event.set();
    EXPECT_EQ(event.wait(0), 0); // set before the wait: not lost
    // The flag tells that set was called since the last reset, not that a wait would return at
    // once: here it is still true while the next wait times out.
    EXPECT_TRUE(event.isSet());
    EXPECT_EQ(event.wait(10), 1); // consumed: times out
    event.reset();
    EXPECT_FALSE(event.isSet());
}

TEST(WaitSet, OperationsWithoutTheLockThrow) {
    TvWaitSet set;
    // Each call requires the caller to own the set's critical section and throws otherwise, even
    // though nobody is waiting.
    EXPECT_THROW(set.wait(1), TvIllegalMonitorStateException);
    EXPECT_THROW(set.notify(), TvIllegalMonitorStateException);
    EXPECT_THROW(set.notifyAll(), TvIllegalMonitorStateException);
}

TEST(WaitSet, NotifyWakesDistinctWaitersOldestFirstOrByThreadId) {
    TvWaitSet set;
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    std::vector<uint32_t> ids(3, 0);
    std::mutex idsMutex;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&, i] {
            TvCriticalLock lock(set.getCriticalSection());
            {
                std::lock_guard guard(idsMutex);
                ids[i] = Tavrin::Platform::currentThreadId();
            }
            // The wait gives up the critical section while it sleeps, or the checks of the waiter
            // count could never take it. With no limit, the 0 it returns means a notify.
            if (set.wait(0) == 0) {
                woken.fetch_add(1);
            }
        });
        // The next thread starts only after this one is counted as waiting, which fixes the order
        // of the waiters as 0, 1, 2 and makes the last the youngest.
        ASSERT_TRUE(eventually([&] {
            TvCriticalLock lock(set.getCriticalSection());
            return set.getWaiterCount() == static_cast<size_t>(i + 1);
        }));
    }
    auto waiterCount = [&] {
        TvCriticalLock lock(set.getCriticalSection());
        return set.getWaiterCount();
    };
    {
        TvCriticalLock lock(set.getCriticalSection());
        set.notify(0xFFFFFFF0u); // nobody has this id
        EXPECT_EQ(set.getWaiterCount(), 3u);
        // Two notifies in a row wake two distinct waiters.
        set.notify();
        // This thread still holds the lock, so the first woken waiter cannot have run yet. Notify
        // itself must therefore take the waiter out of the count, 3 to 2 to 1, or both calls would
        // pick the same one.
        set.notify();
        EXPECT_EQ(set.getWaiterCount(), 1u);
    }
    ASSERT_TRUE(eventually([&] { return woken.load() == 2; }));
    uint32_t lastId;
    {
        std::lock_guard guard(idsMutex);
        lastId = ids[2];
    }
    {
        TvCriticalLock lock(set.getCriticalSection());
        // Waking the third by its id works only if it is still waiting, so this also proves that
        // the two plain notifies took the older ones.
        set.notify(lastId); // the youngest, by its id
    }
    ASSERT_TRUE(eventually([&] { return woken.load() == 3; }));
    EXPECT_EQ(waiterCount(), 0u);
    for (auto& t : waiters) {
        t.join();
    }
}

TEST(WaitSet, WaitTimesOutWithOne) {
    TvWaitSet set;
    TvCriticalLock lock(set.getCriticalSection());
    EXPECT_EQ(set.wait(10), 1);
    // After the timeout the lock is held again with the entry count it had before the wait, so the
    // guard's single leave still matches.
    EXPECT_EQ(set.getCriticalSection().getEntryCount(), 1u);
}

TEST(ThreadManager, StopAllThreadStopsEveryThreadAndRunsOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the fresh process the counts are exact: 3 is the main thread with a and b, 1 is the main
    // thread alone, and 0 follows endMainThread. The second stopAllThread must answer false.
    EXPECT_EXIT(
        {
            TvThreadManager* manager = TvThreadManager::getInstance();
            LoopThread a;
            LoopThread b;
            bool ok = a.start() == 0 && b.start() == 0 && manager->getThreadCount() == 3;
            ok = ok && manager->stopAllThread();
            ok = ok && a.loopEnded && b.loopEnded && manager->getThreadCount() == 1;
            ok = ok && !manager->stopAllThread();
            manager->endMainThread();
            ok = ok && manager->getThreadCount() == 0;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ThreadManager, AStopWhoseWaitCannotConfirmTheEndKeepsTheThreadKnown) {
    // The main thread cannot be waited for by another thread, so stopping it from a worker is
    // a stop whose wait fails: it must answer 1 and leave the thread's handle and id in place.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TvThreadManager* manager = TvThreadManager::getInstance();
            TvThread* mainThread = manager->getMainThread();
            const uint32_t mainId = mainThread->getThreadId();
            std::atomic<int> result{99};
            TvThread worker([&] { result = manager->stopThread(mainThread); });
            bool ok = worker.start() == 0 && worker.stop() == 0;
            ok = ok && result.load() == 1;
            ok = ok && mainThread->getHandle() != nullptr && mainThread->getThreadId() == mainId;
            ok = ok && manager->findThread(mainId) == mainThread;
            manager->endMainThread();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ThreadManager, EngineManagerWaitsForEveryThreadAndRunsMainExitHandlersAtItsEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> workerEnded{false};
            bool mainHandlerRan = false;
            {
                Tavrin::TvTavrinManager engine;
                TvThreadManager* manager = TvThreadManager::getInstance();
                manager->getMainThread()->addExitHandler([&] { mainHandlerRan = true; });
                auto worker = std::make_shared<TvThread>([&] {
                    // Still asleep when the block ends, and never told to stop, so the engine
                    // manager's destructor has to wait for it. The local shared pointer goes
                    // before engine does, which leaves the manager's record to keep the object
                    // alive.
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    workerEnded = true;
                });
                manager->startThread(worker);
            }
            std::exit(workerEnded && mainHandlerRan ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ThreadManager, ReleasedWithoutEndMainThreadReportsTheMisuseAndDoesNotComeBack) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Status 0 means the release left no instance behind and the process went on; the last
    // argument is matched against stderr, where the misuse must be reported.
    EXPECT_EXIT(
        {
            TvThreadManager::getInstance();
            Tavrin::System::singleton<TvThreadManager>::release();
            std::exit(Tavrin::System::singleton<TvThreadManager>::exists() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "endMainThread");
}

TEST(COMInitialize, CountsPerThreadAndUndoesItselfWhenTheThreadEnds) {
    using Tavrin::Utility::TvCOMInitalize;
    std::atomic<int> first{-9}, second{-9};
    std::atomic<uint32_t> countInside{0};
    std::atomic<uint32_t> countAfterExitHandlers{99};
    std::atomic<bool> bodyDone{false};
    std::atomic<uint32_t> countAfterUndo{99};
    TvThread thread;
    thread.setThreadFunction([&] {
        first = TvCOMInitalize::getInstance()->initialize();
        second = TvCOMInitalize::getInstance()->initialize();
        countInside = TvCOMInitalize::getInstance()->getCount();
        // Runs after the handler that initialize added.
        thread.addExitHandler([&] { countAfterUndo = TvCOMInitalize::getInstance()->getCount(); });
        bodyDone = true;
    });
    // Added before the body runs, so it runs before the handler the body adds.
    thread.addExitHandler([&] { countAfterExitHandlers = TvCOMInitalize::getInstance()->getCount(); });
    // Three exit handlers run in the order of adding: the one above sees the count of 2, the one
    // from initialize undoes both calls, and the one added last in the body sees 0.
    ASSERT_EQ(thread.start(), 0);
    // Stopping clears the thread's id at once; the body must find itself first.
    ASSERT_TRUE(eventually([&] { return bodyDone.load(); }));
    EXPECT_EQ(thread.stop(), 0);
    EXPECT_EQ(first.load(), 0);
    EXPECT_EQ(second.load(), 0);
    EXPECT_EQ(countInside.load(), 2u);
    EXPECT_EQ(countAfterExitHandlers.load(), 2u);
    EXPECT_EQ(countAfterUndo.load(), 0u);
    // Reset to a value no count here reaches, so that the 0 expected below can only come from the
    // foreign thread.
    countAfterExitHandlers = 99;

    // A thread the manager does not know stays initialised without exit handler.
    std::thread foreign([&] {
        // The answer -2 means initialised, but with no exit handler to undo it, so this thread has
        // to call uninitialize itself to bring its count back to 0.
        first = TvCOMInitalize::getInstance()->initialize();
        TvCOMInitalize::getInstance()->uninitialize();
        countAfterExitHandlers = TvCOMInitalize::getInstance()->getCount();
    });
    foreign.join();
    EXPECT_EQ(first.load(), -2);
    EXPECT_EQ(countAfterExitHandlers.load(), 0u);
}
