#include "game/core/manager/GameManager.h"
#include "tests/support/ScriptedRandom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace Fenmoor::Test {
namespace {

using Tavrin::Test::ScriptedRandom;
using Tavrin::Thread::TvThread;

struct RandomDraw : ::testing::Test {
    void SetUp() override {
        auto generator = std::make_unique<ScriptedRandom>();
        random = generator.get();
        game.setRandomGenerator(std::move(generator));
    }

    // Waits until `done` or about two seconds have passed.
    static void waitFor(const std::atomic<bool>& done) {
        for (int i = 0; i < 2000 && !done.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    CGameManager game;
    ScriptedRandom* random = nullptr;
};

TEST_F(RandomDraw, DrawsTheGeneratorsRangesInOrder) {
    random->script({3, 0x80000000u, 7});
    EXPECT_EQ(game.drawRange(10, 20), 13);
    EXPECT_FLOAT_EQ(game.drawRangeReal(0.0f, 4.0f), 2.0f);
    EXPECT_EQ(game.drawRange(5, 1), 3); // bounds in either order: 1 + 7 mod 5
    EXPECT_EQ(random->drawCount(), 3u);
    game.setRandomGenerator(nullptr);
    EXPECT_EQ(game.drawRange(10, 20), 0);
    EXPECT_EQ(game.drawRangeReal(1.0f, 2.0f), 0.0f);
}

TEST_F(RandomDraw, ALoaderDrawsOnlyOnceTheGameThreadLetsTheFrameLockGo) {
    random->script({4});
    std::atomic<bool> started{false};
    std::atomic<bool> drawn{false};
    std::atomic<int32_t> result{-1};
    TvThread loader([&] {
        started.store(true);
        result.store(game.drawRange(100, 200));
        drawn.store(true);
    });
    {
        CFrameGuard frame(game.getFrameLock());
        ASSERT_EQ(loader.start(), 0);
        waitFor(started);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(drawn.load());
        EXPECT_EQ(random->drawCount(), 0u); // the game thread's frame sees no loader draw
    }
    waitFor(drawn);
    EXPECT_EQ(result.load(), 104);
    EXPECT_EQ(random->drawCount(), 1u);
    loader.stop();
}

// A floor's end stops its loader from inside the game thread's frame: the loader's draws are
// not cut short, they are made once the stop lets the lock go.
TEST_F(RandomDraw, ALoaderStoppedWhileWaitingStillDrawsOnceTheStopLetsTheLockGo) {
    random->script({4, 4});
    std::atomic<bool> started{false};
    std::atomic<int32_t> ranged{-1};
    TvThread loader([&] {
        started.store(true);
        ranged.store(game.drawRange(100, 200));
        game.drawRangeReal(5.0f, 6.0f);
    });
    CFrameGuard frame(game.getFrameLock());
    ASSERT_EQ(loader.start(), 0);
    waitFor(started);
    EXPECT_EQ(game.getFrameLock().stopLoader(loader), 0);
    EXPECT_EQ(ranged.load(), 104);
    EXPECT_EQ(random->drawCount(), 2u);
}

TEST_F(RandomDraw, TheGameThreadDrawsWithoutWaitingForTheFrameLock) {
    random->script({1});
    std::atomic<bool> drawn{false};
    std::atomic<int32_t> result{-1};
    game.getGameThread().setThreadFunction([&] {
        result.store(game.drawRange(0, 9));
        drawn.store(true);
    });
    // Another thread holds the lock: a game thread taken for a loader would wait here.
    CFrameGuard frame(game.getFrameLock());
    ASSERT_EQ(game.getGameThread().start(), 0);
    waitFor(drawn);
    EXPECT_TRUE(drawn.load());
    EXPECT_EQ(result.load(), 1);
    game.getGameThread().stop();
}

// A stop request for the window thread (a termination signal) while its start-up ran the new
// player's set-up scripts left their bound functions without results: a fatal script error.
TEST_F(RandomDraw, AStopRequestDuringStartUpLeavesTheStartUpDrawsWhole) {
    random->script({6});
    std::atomic<bool> drawn{false};
    std::atomic<int32_t> result{-1};
    game.setInitializationSteps({{u"draw",
                                  [&] {
                                      result.store(game.drawRange(100, 200));
                                      drawn.store(true);
                                      return true;
                                  },
                                  [] {}}});
    TvThread window([&] { game.initialize(); });
    {
        // The game thread is not running yet: nothing holds the lock against the start-up, which
        // draws as the game thread does, without the lock.
        CFrameGuard frame(game.getFrameLock());
        ASSERT_EQ(window.start(), 0);
        waitFor(drawn);
        EXPECT_EQ(result.load(), 106);
    }
    window.stop();
    EXPECT_EQ(random->drawCount(), 1u);
}

} // namespace
} // namespace Fenmoor::Test
