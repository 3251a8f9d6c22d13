/*
 * Drives an action manager step by step and compares the order in which logged actions start,
 * update, end and draw. The fixture hands its own log to the actions it makes, and one call of the
 * manager's update is one step: whatever may start is started first, then the running actions are
 * updated and finished ones dropped. The later tests bring in the loader thread, which gets its
 * wake-ups from update, so a test that waits for a load has to keep stepping. They cover loads
 * that throw, that race the game thread, and that are still under way when the manager is
 * destroyed.
 */
#include "game/dungeon/ActionManager.h"
#include "game/core/manager/FrameLock.h"
#include "game/core/manager/GameManager.h"
#include "tests/game/turns/TestActions.h"
#include "tests/support/FloorKit/FloorKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace Fenmoor::Test {
namespace {

using Action::CActionManager;
using Lines = std::vector<std::string>;
using namespace std::chrono_literals;

class ActionManager : public ::testing::Test {
protected:
    // The shared pointer lets a test keep hold of the action, set its flags before the push and
    // look at it after the manager has dropped it.
    std::shared_ptr<CLoggedAction> make(const std::string& name, bool blocking, int updates = 1,
                                        bool needsLoad = false) {
        return std::make_shared<CLoggedAction>(name, &log, blocking, updates, needsLoad);
    }
    // Clears the log first, so the returned copy holds the lines of exactly one update.
    Lines step() {
        log.clear();
        actions.update();
        return log;
    }
    // Pumps the game-thread step until the condition holds (the loader needs its wake-ups).
    template <typename Condition> bool pumpUntil(Condition condition) {
        // The log is not cleared here, so it gathers the lines of all steps pumped.
        for (int i = 0; i < 20000; ++i) {
            if (condition()) {
                return true;
            }
            actions.update();
            std::this_thread::sleep_for(1ms);
        }
        return condition();
    }

    // Members are destroyed in reverse order: the manager goes first, while the floor it points to
    // and the log its actions write to still exist.
    Lines log;
    CFloorKit kit{{"###", "#.#", "###"}};
    CActionManager actions{&kit.dungeon()};
};

// A and C have one update and end in the first step. B has two, so it alone is left to be drawn
// and ends in the second step.
TEST_F(ActionManager, NonBlockingActionsStartTogetherInPushOrderAndAreUpdatedInTheSameStep) {
    actions.pushAction(make("A", false));
    actions.pushAction(make("B", false, 2));
    actions.pushAction(make("C", false));
    EXPECT_TRUE(actions.isBusy());
    EXPECT_FALSE(actions.isBlocking());
    EXPECT_EQ(step(),
              (Lines{"A start", "B start", "C start", "A update", "A end", "B update", "C update", "C end"}));
    log.clear();
    actions.draw();
    EXPECT_EQ(log, (Lines{"B draw"}));
    EXPECT_EQ(step(), (Lines{"B update", "B end"}));
    EXPECT_FALSE(actions.isBusy());
}

TEST_F(ActionManager, ABlockingActionStartsAloneAndNotWhileTheMessageLogIsBusy) {
    actions.pushAction(make("A", false, 2));
    actions.pushAction(make("B", true));
    EXPECT_TRUE(actions.isBlocking()) << "a blocking action is pending";
    EXPECT_EQ(step(), (Lines{"A start", "A update"}));
    // Starts come before updates within a step. A was still running when this step looked for
    // something to start, so B has to wait for the next one even though A ends here.
    EXPECT_EQ(step(), (Lines{"A update", "A end"})) << "B waits while A runs";
    kit.messages().busy = true;
    EXPECT_EQ(step(), Lines{});
    kit.messages().busy = false;
    EXPECT_EQ(step(), (Lines{"B start", "B update", "B end"}));

    // At most one blocking action starts in a step; the next waits for it to be dropped.
    actions.pushAction(make("C", true));
    actions.pushAction(make("D", true));
    EXPECT_EQ(step(), (Lines{"C start", "C update", "C end"}));
    EXPECT_EQ(step(), (Lines{"D start", "D update", "D end"}));
}

// Both actions have five updates to go but end in their start. The blocking A is dropped without
// an update, which frees the same step to start B. B still gets one update before it ends, and C,
// being blocking, waits until B is gone.
TEST_F(ActionManager, AnActionEndingInItsStartIsDroppedAtOnceWhenBlockingAndUpdatedOnceOtherwise) {
    auto quick = make("A", true, 5);
    quick->endOnStart = true;
    auto loose = make("B", false, 5);
    loose->endOnStart = true;
    actions.pushAction(quick);
    actions.pushAction(loose);
    actions.pushAction(make("C", true));
    EXPECT_EQ(step(), (Lines{"A start", "A end", "B start", "B update", "B end"}));
    EXPECT_EQ(step(), (Lines{"C start", "C update", "C end"}));
}

TEST_F(ActionManager, ObsoletePendingActionsAreDroppedUnstartedButRunningOnesEndThemselves) {
    auto gone = make("A", true);
    actions.pushAction(gone);
    gone->obsolete = true;
    actions.removeObsolete();
    EXPECT_FALSE(actions.isBusy());
    EXPECT_EQ(step(), Lines{});

    // The type and the owner are what findAction matches, owner first. Both have to agree, as the
    // lookups with (7, 2) and (8, 1) show.
    auto running = make("B", false, 2);
    running->type = 1;
    running->setOwnerID(7);
    actions.pushAction(running);
    EXPECT_EQ(actions.findAction(7, 1), nullptr) << "only running actions are found";
    step();
    EXPECT_EQ(actions.findAction(7, 1), running);
    EXPECT_EQ(actions.findAction(7, 2), nullptr);
    EXPECT_EQ(actions.findAction(8, 1), nullptr);
    // One of B's two updates is used up by now. The mark does not take it out of the running list,
    // so the next step still gives it the second update and its end.
    running->obsolete = true;
    actions.removeObsolete();
    EXPECT_EQ(step(), (Lines{"B update", "B end"}));
}

TEST_F(ActionManager, ClearEmptiesAllThreeLists) {
    actions.pushAction(make("A", false, 3));
    actions.pushAction(make("B", true, 1, true));
    // After this step A runs with two updates left, while B is blocking and needs a load, so the
    // clear meets actions in different stages.
    step();
    actions.clear();
    EXPECT_FALSE(actions.isBusy());
    EXPECT_EQ(step(), Lines{});
}

TEST_F(ActionManager, ALoadingActionHoldsBackEveryLaterActionUntilTheLoaderHasPreparedIt) {
    auto slow = make("A", false, 1, true);
    actions.pushAction(slow);
    actions.pushAction(make("B", false));
    // B needs no load and is not counted, yet it may not overtake A.
    EXPECT_EQ(actions.getLoadingCount(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return slow->isLoaded(); }));
    EXPECT_EQ(slow->loads.load(), 1);
    EXPECT_EQ(actions.getLoadingCount(), 0u);
    // Whatever step saw it loaded first started both, in push order.
    ASSERT_TRUE(pumpUntil([&] { return !actions.isBusy(); }));
    // The log spans several steps here. Both starts stand before the first update, so A and B were
    // started in the same step.
    EXPECT_EQ(log, (Lines{"A start", "B start", "A update", "A end", "B update", "B end"}));
}

// A load that threw left its action unloaded for good, and every step waiting for it waited
// without end. The run ends at once instead, with the line and status 1; the pumping gives up
// after some 20 s, which only keeps a failing run from hanging.
TEST_F(ActionManager, ALoadThatThrowsEndsTheRunWhileTheGameThreadWaitsForIt) {
    // The threadsafe style runs the test anew in a fresh process. A plain fork would copy just the
    // calling thread, and the child would have no loader.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto broken = make("B", true, 1, true);
            broken->onLoad = [] { throw std::bad_alloc(); };
            actions.pushAction(broken);
            if (!pumpUntil([&] { return broken->isLoaded(); })) {
                // Status 2 marks a timeout and 0 a load that came through, so neither can be
                // mistaken for the expected 1.
                std::fprintf(stderr, "still waiting for the load\n");
                std::_Exit(2);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(1),
        "thread [0-9]+ ended by an exception: std::bad_alloc; the program ends");
}

// A has a million updates and keeps running through all 50 steps, so B's load must not have begun
// by then.
TEST_F(ActionManager, TheLoaderIsWokenOnlyWhileNothingRuns) {
    actions.pushAction(make("A", false, 1000000));
    step();
    auto waiting = make("B", false, 1, true);
    actions.pushAction(waiting);
    for (int i = 0; i < 50; ++i) {
        actions.update();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(waiting->loads.load(), 0);
    EXPECT_FALSE(waiting->isLoaded());

    // Clearing removes A and also the waiting action, which is why it is pushed again. It was
    // never loaded, so the same object can still go through its load.
    actions.clear();
    actions.pushAction(waiting);
    EXPECT_TRUE(pumpUntil([&] { return waiting->isLoaded(); }));
}

// Loads race the game thread's pushes, steps, queries and clears; a load may push actions.
TEST_F(ActionManager, LoadsRacePushesUpdatesAndClears) {
    // Atomic because the loads add to it on the loader thread while the game thread reads it at
    // the end.
    std::atomic<int> pushedByLoads{0};
    for (int round = 0; round < 200; ++round) {
        auto loaded = std::make_shared<CLoggedAction>("L", nullptr, round % 2 == 0, 1, true);
        loaded->onLoad = [this, &pushedByLoads] {
            actions.pushAction(std::make_shared<CLoggedAction>("X", nullptr, false));
            pushedByLoads.fetch_add(1);
        };
        actions.pushAction(loaded);
        actions.pushAction(std::make_shared<CLoggedAction>("N", nullptr, false, 2));
        actions.update();
        // The results of the queries do not matter; they are called to read the lists while a load
        // may be pushing.
        actions.isBlocking();
        actions.findAction(-1, -1);
        actions.removeObsolete();
        if (round % 7 == 0) {
            actions.clear();
        }
    }
    ASSERT_TRUE(pumpUntil([&] { return !actions.isBusy(); }));
    // How many loads get to run depends on timing, since a clear can drop an action before its
    // load, so no exact count is expected.
    EXPECT_GT(pushedByLoads.load(), 0);
}

// A load that waits for the frame lock held by the game thread gets it when the manager is
// destroyed there: the destruction lets the lock go while it waits for the load's end.
TEST_F(ActionManager, DestroyingTheManagerDuringALoadWaitingForTheFrameLockLetsTheLoadEnd) {
    auto manager = std::make_unique<CActionManager>();
    std::atomic<bool> loadEnded{false};
    CFrameLock& frameLock = CGameManager::getInstance()->getFrameLock();
    auto loaded = std::make_shared<CLoggedAction>("L", nullptr, true, 1, true);
    // The flag is set after the inner scope has released the lock, so a true value proves that the
    // load both got the lock and gave it back.
    loaded->onLoad = [&] {
        { CFrameLockFromLoader lock(frameLock); }
        loadEnded.store(true);
    };
    CFrameGuard held(frameLock);
    manager->pushAction(loaded);
    // Steps until the load is seen waiting for the lock this thread holds; destroying the manager
    // earlier would not test the wait.
    for (int i = 0; i < 20000 && frameLock.getWaitingCount() == 0; ++i) {
        manager->update();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(frameLock.getWaitingCount(), 1);
    manager.reset();
    EXPECT_TRUE(loadEnded.load());
}

} // namespace
} // namespace Fenmoor::Test
