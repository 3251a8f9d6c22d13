// Waiting where memory runs out: a wait takes none, so the lock it gives up is always taken back.
#include "engine/thread/WaitSet.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace Tavrin::Test {
namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;
using Thread::TvCriticalLock;
using Thread::TvWaitSet;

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
                    result = set.wait(notified ? 0 : 20);
                } catch (const std::bad_alloc&) {
                    noMemory = true;
                }
            }
            holding = set.getCriticalSection().isOwner();
            entries = set.getCriticalSection().getEntryCount();
            waiters = set.getWaiterCount();
        }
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

} // namespace
} // namespace Tavrin::Test
