#include "game/core/manager/FrameLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Fenmoor::Test {
namespace {

using Tavrin::Thread::TvThread;

// What a loader touches of the game thread's state.
struct GameState {
    CFrameLock lock;
    int value TAVRIN_GUARDED_BY(lock) = 0;
};

TEST(FrameLock, ALoaderWaitsForTheLockAndThenChangesTheGuardedState) {
    GameState state;
    std::atomic<bool> waiting{false};
    TvThread loader([&] {
        waiting.store(true);
        CFrameLockFromLoader guard(state.lock, loader);
        if (guard) {
            state.value = 7;
        }
    });
    {
        CFrameGuard guard(state.lock);
        ASSERT_EQ(loader.start(), 0);
        while (!waiting.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(state.value, 0); // not while the game thread holds the lock
    }
    // The loader gets the lock while the game thread does not hold it, as between frames.
    for (int i = 0; i < 2000; ++i) {
        {
            CFrameGuard guard(state.lock);
            if (state.value == 7) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loader.stop();
    CFrameGuard guard(state.lock);
    EXPECT_EQ(state.value, 7);
}

TEST(FrameLock, ALoaderStoppedWhileItWaitsGivesUpSoTheGameThreadHoldingTheLockIsNotBlocked) {
    GameState state;
    std::atomic<bool> waiting{false};
    std::atomic<int> outcome{0}; // 1 locked, 2 gave up
    TvThread loader([&] {
        waiting.store(true);
        CFrameLockFromLoader guard(state.lock, loader);
        if (!guard) {
            outcome.store(2);
            return;
        }
        outcome.store(1);
        state.value = 1;
    });
    CFrameGuard guard(state.lock);
    ASSERT_EQ(loader.start(), 0);
    while (!waiting.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The game thread stops the loader while it holds the lock: without giving up, the loader
    // would wait for the lock and the stop for the loader, for ever.
    EXPECT_EQ(loader.stop(), 0);
    EXPECT_EQ(outcome.load(), 2);
    EXPECT_EQ(state.value, 0);
}

TEST(FrameLock, IsReentrantOnTheThreadThatHoldsIt) {
    GameState state;
    CFrameGuard outer(state.lock);
    EXPECT_TRUE(state.lock.tryLockFor(0));
    state.lock.unlock();
    std::atomic<bool> taken{true};
    std::thread other([&] {
        const bool locked = state.lock.tryLockFor(1);
        taken.store(locked);
        if (locked) {
            state.lock.unlock();
        }
    });
    other.join();
    EXPECT_FALSE(taken.load());
}

} // namespace
} // namespace Fenmoor::Test
