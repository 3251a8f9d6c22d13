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
        CFrameLockFromLoader guard(state.lock);
        state.value = 7;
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

// A nested hold on the thread that holds the lock (the analysis does not follow re-entry).
void lockAgain(CFrameLock& lock) TAVRIN_NO_THREAD_SAFETY_ANALYSIS {
    lock.lock();
}
void unlockAgain(CFrameLock& lock) TAVRIN_NO_THREAD_SAFETY_ANALYSIS {
    lock.unlock();
}

// The game thread stops a loader from inside its frame (a floor ending in a scene change) while
// the loader's job waits for the lock: the job gets it and runs to its end, and the game thread
// holds the lock again afterwards, as deep as before.
TEST(FrameLock, StoppingALoaderUnderTheLockLetsItsJobTakeTheLockAndEnd) {
    GameState state;
    std::atomic<bool> ended{false};
    TvThread loader([&] {
        {
            CFrameLockFromLoader guard(state.lock);
            state.value = 1;
        }
        {
            CFrameLockFromLoader guard(state.lock);
            state.value = 2;
        }
        ended.store(true);
    });
    CFrameGuard outer(state.lock);
    {
        lockAgain(state.lock);
        ASSERT_EQ(loader.start(), 0);
        while (state.lock.getWaitingCount() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        loader.invalidateThread(); // what closing the window does to every thread first
        EXPECT_EQ(state.lock.stopLoader(loader), 0);
        EXPECT_TRUE(ended.load());
        EXPECT_EQ(state.value, 2);
        unlockAgain(state.lock);
    }
    // Still held once (the outer guard): another thread cannot take it.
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
