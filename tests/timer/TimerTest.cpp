/*
 * Checks the timer and the system clock against time that the tests control, so that spans are
 * exact numbers and nothing has to wait. The timer tests set a fake clock, advance it by hand and
 * read elapsed() between pauses, resumes and restarts. The clock tests swap in a recording timer
 * resolution, or the fake clock, and look at what the clock object does as it is built, asked and
 * destroyed.
 */
#include "engine/timer/Timer.h"
#include "engine/timer/SystemClock.h"

#include "engine/thread/Singleton.h"
#include "platform/TimerResolution.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <vector>

using Tavrin::Test::ScopedFakeClock;
using Tavrin::Timer::TvSystemClock;
using Tavrin::Timer::TvTimer;

namespace {

TEST(TimerTest, ElapsedLeavesOutPausedSpansAndPausesNest) {
    ScopedFakeClock clock(1000);
    TvTimer timer;
    EXPECT_EQ(timer.elapsed(), 0u) << "never started";

    EXPECT_EQ(timer.restart(), 1000u);
    clock->advance(30);
    EXPECT_EQ(timer.elapsed(), 30u);

    // The 100 fall inside the pause, so 30 stays 30; the 10 after the resume make it 40.
    timer.pause();
    clock->advance(100);
    EXPECT_EQ(timer.elapsed(), 30u);
    timer.resume();
    clock->advance(10);
    EXPECT_EQ(timer.elapsed(), 40u);

    // The outer pause begins at 40. The 5 + 5 + 5 up to the second resume all count as paused, and
    // the 7 after it give 47.
    timer.pause();
    clock->advance(5);
    timer.pause();
    clock->advance(5);
    timer.resume();
    clock->advance(5);
    EXPECT_TRUE(timer.isPaused()) << "two pauses need two resumes";
    EXPECT_EQ(timer.elapsed(), 40u);
    timer.resume();
    clock->advance(7);
    EXPECT_FALSE(timer.isPaused());
    EXPECT_EQ(timer.elapsed(), 47u);

    timer.resume(); // more resumes than pauses change nothing
    EXPECT_EQ(timer.elapsed(), 47u);
    timer.pause();
    clock->advance(50);
    timer.restart(); // drops the pause
    clock->advance(3);
    EXPECT_EQ(timer.elapsed(), 3u);

    timer.pause();
    // set() takes a start time, not a span: a start 20 behind the clock reads as 20 elapsed.
    timer.set(clock->milliseconds() - 20);
    EXPECT_FALSE(timer.isPaused());
    EXPECT_EQ(timer.elapsed(), 20u);
    EXPECT_EQ(timer.getTime(), clock->milliseconds());
}

TEST(TimerTest, ElapsedIsRightAcrossTheClockWrap) {
    // The start lies 16 below 2^32, so 40 later the 32-bit reading is 24; the unsigned difference
    // 24 - 0xFFFFFFF0 is still 40.
    ScopedFakeClock clock(0xFFFFFFF0u);
    TvTimer timer;
    timer.restart();
    clock->advance(40);
    EXPECT_EQ(timer.elapsed(), 40u);
    timer.pause();
    clock->advance(10);
    timer.resume();
    EXPECT_EQ(timer.elapsed(), 40u);
}

TEST(TimerTest, PauseAndResumeOfANeverStartedTimerLeaveItNotStarted) {
    ScopedFakeClock clock(500);
    TvTimer timer;
    timer.pause();
    clock->advance(50);
    timer.resume();
    clock->advance(50);
    EXPECT_EQ(timer.elapsed(), 0u);
}

// Keeps the periods asked for in call order, so that raised and lowered ones can be compared.
class FakeTimerResolution : public Tavrin::Platform::ITimerResolution {
public:
    FakeTimerResolution(bool hasCaps, uint32_t minPeriod) : m_hasCaps(hasCaps), m_minPeriod(minPeriod) {}
    bool getDevCaps(Tavrin::Platform::TimerCaps& caps) override {
        // The caps are filled in even when the answer is false, so the case {false, 1} shows that
        // a fine period alone is not enough.
        caps = {m_minPeriod, 1000};
        return m_hasCaps;
    }
    bool beginPeriod(uint32_t periodMs) override {
        begun.push_back(periodMs);
        return true;
    }
    bool endPeriod(uint32_t periodMs) override {
        ended.push_back(periodMs);
        return true;
    }
    std::vector<uint32_t> begun, ended;

private:
    bool m_hasCaps;
    uint32_t m_minPeriod;
};

TEST(SystemClockTest, RaisesTheTimerResolutionOnlyWhenAFinePeriodExists) {
    struct Case {
        bool hasCaps;
        uint32_t minPeriod;
        bool highResolution;
    };
    // The limit lies between 9 and 10: a minimum period of 9 is still raised, 10 is not.
    for (const Case& c : {Case{true, 1, true}, Case{true, 9, true}, Case{true, 10, false},
                          Case{true, 15, false}, Case{false, 1, false}}) {
        auto fake = std::make_shared<FakeTimerResolution>(c.hasCaps, c.minPeriod);
        auto previous = Tavrin::Platform::setTimerResolution(fake);
        {
            // The inner scope destroys the clock while the fake is still installed, so its
            // destructor's endPeriod call is recorded.
            TvSystemClock clock;
            EXPECT_EQ(clock.isHighResolution(), c.highResolution) << c.minPeriod;
            const std::vector<uint32_t> expected =
                c.highResolution ? std::vector<uint32_t>{c.minPeriod} : std::vector<uint32_t>{};
            EXPECT_EQ(fake->begun, expected);
            EXPECT_TRUE(fake->ended.empty());
        }
        const std::vector<uint32_t> expected =
            c.highResolution ? std::vector<uint32_t>{c.minPeriod} : std::vector<uint32_t>{};
        EXPECT_EQ(fake->ended, expected) << "every raised period is lowered again";
        Tavrin::Platform::setTimerResolution(previous);
    }
}

TEST(SystemClockTest, TheFirstTimeQueryCreatesTheClockAndReadsThePlatformClock) {
    ScopedFakeClock clock(123456);
    EXPECT_EQ(TvSystemClock::getTime(), 123456u);
    EXPECT_TRUE(Tavrin::System::singleton<TvSystemClock>::exists());
    EXPECT_TRUE(Tavrin::System::singleton<TvSystemClock>::getInstance()->isHighResolution())
        << "the host timer works to the millisecond";
}

} // namespace
