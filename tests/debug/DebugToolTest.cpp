/*
 * Checks three debugging helpers: numbered counters that restart at their limit, a stopwatch read
 * across a clock wrap, and a fatal error report that ends the process.
 */
#include "engine/debug/DebugCounter.h"
#include "engine/debug/FatalError.h"
#include "engine/system/Stopwatch.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tavrin::DebugTool;

TEST(DebugCounter, CountsUpToTheLimitAndRestarts) {
    TvDebugCounter counter;
    std::vector<bool> answers;
    for (int i = 0; i < 6; ++i) {
        answers.push_back(counter.countUp(0, 3));
    }
    // With a limit of 3 the third and sixth calls answer true, and each starts slot 0 again from
    // zero.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, false, false, true}));
    EXPECT_TRUE(counter.isZero(0));
    EXPECT_TRUE(counter.countUp(31, 1));
    // Slot 31 is the last one; numbers outside 0 to 31 answer false.
    for (int bad : {-1, 32}) {
        EXPECT_FALSE(counter.countUp(bad, 1));
        EXPECT_FALSE(counter.isZero(bad));
    }
    EXPECT_NE(TvDebugCounter::getInstance(), nullptr);
}

TEST(Stopwatch, ElapsedWrapsWithTheClock) {
    Tavrin::Test::ScopedFakeClock clock(0xFFFFFFF0u);
    TvStopwatch watch;
    watch.start();
    // The 32-bit clock goes from 0xFFFFFFF0 to 0x10, and unsigned subtraction still gives 0x20.
    clock->advance(0x20);
    EXPECT_EQ(watch.getElapsed(), 0x20u);
}

TEST(FatalError, ShowsFileAndLineThenAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(reportFatalError("Dungeon.cpp", 42),
                 "File = Dungeon.cpp\nLine = 42\n\nOKを押すと強制終了します。");
}
