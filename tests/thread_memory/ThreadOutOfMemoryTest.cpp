// Waiting and starting threads where memory runs out: a wait takes none, so the lock it gives up
// is always taken back, and a thread that runs is always one the manager knows.
#include "engine/thread/Thread.h"
#include "engine/thread/ThreadManager.h"
#include "engine/thread/WaitSet.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>

namespace Tavrin::Test {
namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;
using Thread::TvCriticalLock;
using Thread::TvThread;
using Thread::TvThreadManager;
using Thread::TvWaitSet;

// Runs a wait under a memory limit of 0, once ended by a notify and once by its timeout. The
// outcome is kept in locals and checked only after the limit and the lock are gone.
TEST(WaitOutOfMemory, AWaitTakesNoMemoryAndEndsHoldingTheLock) {
    for (const bool notified : {true, false}) {
        SCOPED_TRACE(notified ? "notified" : "timed out");
        TvWaitSet set;
        std::thread notifier;
        if (notified) {
            notifier = std::thread([&set] {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (std::chrono::steady_clock::now() < deadline) {
                    {
                        TvCriticalLock lock(set.getCriticalSection());
                        // The main thread gives up the lock only inside its wait, so a count of 1
                        // seen under the lock means the wait has begun and the notify will find
                        // it.
                        if (set.getWaiterCount() == 1) {
                            set.notify();
                            return;
                        }
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        TvResult result = -99;
        bool noMemory = false;
        bool holding = false;
        uint32_t entries = 0;
        size_t waiters = 0;
        {
            TvCriticalLock lock(set.getCriticalSection());
            {
                const MemoryBudget::Limit none(0);
                try {
                    // With 0 there is no limit and only the notifier ends the wait; with 20 nobody
                    // notifies and the result is kResultFalse.
                    result = set.wait(notified ? 0 : 20);
                } catch (const std::bad_alloc&) {
                    // Caught here so that the ownership and the counts below are still recorded
                    // when the wait throws.
                    noMemory = true;
                }
            }
            holding = set.getCriticalSection().isOwner();
            entries = set.getCriticalSection().getEntryCount();
            waiters = set.getWaiterCount();
        }
        // Joined only after the guard has left the section: the notifier may still want the lock,
        // and joining it while holding the lock would block both.
        if (notifier.joinable()) {
            notifier.join();
        }
        EXPECT_FALSE(noMemory);
        EXPECT_EQ(result, notified ? kResultOk : kResultFalse);
        EXPECT_TRUE(holding);
        EXPECT_EQ(entries, 1u);
        EXPECT_EQ(waiters, 0u);
    }
}

// Each of the start's allocations fails in turn: the start is refused or throws, or the thread
// runs as one of the manager's, which waits for it.
TEST(ThreadStartOutOfMemory, AThreadThatRunsIsOneTheManagerKnows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TvThreadManager* manager = TvThreadManager::getInstance();
            for (int succeeding = 0; succeeding < 12; ++succeeding) {
                // Outlives any thread of the loop that the manager would not know.
                static std::atomic<bool> ran;
                static std::atomic<bool> release;
                ran = false;
                release = false;
                auto thread = std::make_shared<TvThread>([] {
                    ran = true;
                    // Keeps the body running until the count has been checked; a thread that ended
                    // by itself would drop its record and look unknown.
                    while (!release.load()) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    }
                });
                TvResult started = -1;
                bool threw = false;
                // Lets that many allocations of this thread through before one fails: with 0 the
                // first fails, with 3 the fourth. If the start needs fewer, it simply succeeds.
                MemoryBudget::failOnThisThreadAfter(succeeding);
                try {
                    started = manager->startThread(thread);
                } catch (const std::bad_alloc&) {
                    threw = true;
                }
                // Ends the failures before anything else on this thread needs memory.
                MemoryBudget::failOnThisThreadAfter(-1);
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
                // After a throw a thread may still have been started, so that case is given the
                // 100 ms too; a start refused with a code skips the wait.
                while ((threw || started == 0) && !ran.load() &&
                       std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                // Two records are expected: the main thread and the one just started.
                if (ran.load() && manager->getThreadCount() != 2) {
                    std::fprintf(stderr, "a thread runs unknown to the manager (allocation %d failed)\n",
                                 succeeding);
                    std::_Exit(1);
                }
                // Must come before waitAllThread, which would otherwise wait for a body that never
                // returns. The next round then starts with the main thread alone.
                release = true;
                manager->waitAllThread();
            }
            manager->endMainThread();
            std::_Exit(manager->getThreadCount() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace Tavrin::Test
