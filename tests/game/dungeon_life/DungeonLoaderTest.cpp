#include "engine/thread/Thread.h"
#include "game/core/manager/FrameLock.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "tests/support/FloorKit/DungeonStart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

using Fenmoor::CGameManager;
using Fenmoor::Dungeon::CDungeon;
using namespace std::chrono_literals;

// What the jobs did, from whichever thread.
class Trace {
public:
    void add(std::string entry) {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
    }
    std::vector<std::string> entries() const {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

// Waits (at most a generous while) until the loader has emptied its job list.
bool waitForJobs(const CDungeon& dungeon) {
    for (int i = 0; i < 10000 && !dungeon.isJobListEmpty(); ++i) {
        std::this_thread::sleep_for(1ms);
    }
    return dungeon.isJobListEmpty();
}

// No scene side is installed: the game manager's stand-in makes the quick log's window.
class DungeonLoader : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon)); }
    void TearDown() override { dungeon.finalize(); }

    CDungeon dungeon;
    Trace trace;
};

TEST_F(DungeonLoader, JobsQueuedBeforeTheLoaderWakesRunInOrderAndTheListIsEmptyOnlyAfterTheLast) {
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    dungeon.addJob([&, opened] {
        opened.wait();
        trace.add("first");
    });
    dungeon.addJob([&] { trace.add(dungeon.isJobListEmpty() ? "second, list empty" : "second"); });
    EXPECT_FALSE(dungeon.isJobListEmpty());
    gate.set_value();

    ASSERT_TRUE(waitForJobs(dungeon));
    EXPECT_EQ(trace.entries(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(DungeonLoader, AJobQueuedByAJobRunsNextOnTheLoaderThread) {
    std::atomic<bool> onLoader{false};
    dungeon.addJob([&] {
        trace.add("outer");
        dungeon.addJob([&] {
            onLoader = CGameManager::getInstance()->getCallingLoader() != nullptr;
            trace.add("queued by the job");
        });
    });
    ASSERT_TRUE(waitForJobs(dungeon));
    EXPECT_EQ(trace.entries(), (std::vector<std::string>{"outer", "queued by the job"}));
    EXPECT_TRUE(onLoader);

    // The loader slept on the empty list; the next job wakes it.
    dungeon.addJob([&] { trace.add("after the sleep"); });
    ASSERT_TRUE(waitForJobs(dungeon));
    EXPECT_EQ(trace.entries().back(), "after the sleep");
}

// A job that threw stayed in the list for good, and the loading screen, waiting for the list to
// empty, waited without end. The run ends at once instead, with the line and status 1; the wait
// gives up after a minute, which only keeps a failing run from hanging.
TEST_F(DungeonLoader, AJobThatThrowsEndsTheRunWhileTheGameThreadWaitsForTheList) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dungeon.addJob([] { throw std::bad_alloc(); });
            for (int i = 0; i < 60000 && !dungeon.isJobListEmpty(); ++i) {
                std::this_thread::sleep_for(1ms);
            }
            std::fprintf(stderr, "the wait for the list ended\n");
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(1),
        "thread [0-9]+ ended by an exception: std::bad_alloc; the program ends");
}

TEST_F(DungeonLoader, FinalizeTwiceThenInitializeGivesAWorkingLoaderAgain) {
    dungeon.finalize();
    dungeon.finalize();
    dungeon.addJob([&] { trace.add("dropped: no loader"); });
    ASSERT_TRUE(Fenmoor::Test::initializeWithoutFloor(dungeon));
    EXPECT_FALSE(dungeon.isJobListEmpty());
    dungeon.addJob([&] { trace.add("after initialize"); });
    ASSERT_TRUE(waitForJobs(dungeon));
    EXPECT_EQ(trace.entries(), (std::vector<std::string>{"after initialize"}));
}

// The game thread holds the per-frame lock through the dungeon's update, and may finalize the
// dungeon there; the job waiting for that lock gets it while finalize waits for the job, and
// runs to its end (nothing waits in a circle).
TEST_F(DungeonLoader, FinalizeUnderTheFrameLockLetsAJobWaitingForThatLockRunToItsEnd) {
    Fenmoor::CFrameLock& frameLock = CGameManager::getInstance()->getFrameLock();
    std::atomic<bool> ended{false};
    {
        Fenmoor::CFrameGuard held(frameLock);
        dungeon.addJob([&] {
            { Fenmoor::CFrameLockFromLoader lock(frameLock); }
            ended = true;
        });
        while (frameLock.getWaitingCount() == 0) {
            std::this_thread::sleep_for(1ms);
        }
        dungeon.finalize();
        EXPECT_TRUE(ended);
    }
}

TEST_F(DungeonLoader, DeferredCallsAddedDuringThePassRunInThatPassAndTheListIsEmptiedAfter) {
    int runs = 0;
    dungeon.addDeferredCall([&] {
        trace.add("first");
        dungeon.addDeferredCall([&] {
            trace.add("added by the first");
            dungeon.addDeferredCall([&] { trace.add("added by the second"); });
        });
    });
    dungeon.addDeferredCall([&] { ++runs; });
    dungeon.update();
    EXPECT_EQ(trace.entries(),
              (std::vector<std::string>{"first", "added by the first", "added by the second"}));
    EXPECT_EQ(runs, 1);
    dungeon.update();
    EXPECT_EQ(trace.entries().size(), 3u);
    EXPECT_EQ(runs, 1);
}

TEST_F(DungeonLoader, DeferredCallsPostedByTheLoaderRunOnceEachInOrderOnTheUpdatingThread) {
    constexpr int kCalls = 500;
    std::vector<int> ran; // touched by the updating thread only
    const std::thread::id updater = std::this_thread::get_id();
    std::atomic<bool> elsewhere{false};
    dungeon.addJob([&] {
        for (int i = 0; i < kCalls; ++i) {
            dungeon.addDeferredCall([&, i] {
                elsewhere = elsewhere || std::this_thread::get_id() != updater;
                ran.push_back(i);
            });
        }
    });
    for (int i = 0; i < 20000 && static_cast<int>(ran.size()) < kCalls; ++i) {
        dungeon.update();
        std::this_thread::yield();
    }
    ASSERT_EQ(static_cast<int>(ran.size()), kCalls);
    for (int i = 0; i < kCalls; ++i) {
        ASSERT_EQ(ran[i], i);
    }
    EXPECT_FALSE(elsewhere);
}

} // namespace
