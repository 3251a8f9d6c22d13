#include "engine/timer/FPSTimer.h"

#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Tavrin::Test::ScopedFakeClock;
using Tavrin::Timer::TvFPSTimer;

namespace {

class FPSTimerTest : public testing::Test {
protected:
    // The fake clock moves only by the work we simulate and by the timer's own sleeps.
    uint32_t frame(uint32_t workMs) {
        m_clock->advance(workMs);
        m_timer.waitFrame();
        return m_clock->milliseconds();
    }

    // Milliseconds between the ends of `count` frames without work.
    std::vector<uint32_t> frameSpacing(int count) {
        std::vector<uint32_t> spacing;
        uint32_t last = m_clock->milliseconds();
        for (int i = 0; i < count; ++i) {
            const uint32_t end = frame(0);
            spacing.push_back(end - last);
            last = end;
        }
        return spacing;
    }

    ScopedFakeClock m_clock{100000};
    TvFPSTimer m_timer;
};

TEST_F(FPSTimerTest, AfterResetTheFirstFrameStartsTheScheduleAndThenFramesRunSeventeenSixteen) {
    frame(0);
    frame(0);
    frame(30);
    ASSERT_GT(m_timer.getLastFrameDuration(), 0u);

    m_timer.reset();
    EXPECT_EQ(m_timer.getLastFrameDuration(), 0u) << "the next update step after a reset is 0";
    EXPECT_FALSE(m_timer.isLate());

    const uint32_t before = m_clock->milliseconds();
    EXPECT_EQ(frame(0), before) << "the frame that starts a schedule does not sleep";
    EXPECT_EQ(m_timer.getLastFrameDuration(), 0u);
    EXPECT_FALSE(m_timer.isLate());

    EXPECT_EQ(frameSpacing(8), (std::vector<uint32_t>{17, 16, 17, 17, 16, 17, 17, 16}));
    EXPECT_EQ(m_timer.getLastFrameDuration(), 16u);

    // Work inside the frame is part of it: the frame still ends on schedule.
    const uint32_t start = m_clock->milliseconds();
    EXPECT_EQ(frame(5) - start, 17u);
    EXPECT_EQ(m_timer.getFrameWorkTimes()[9 % TvFPSTimer::kRingSize], 5u);
    EXPECT_EQ(frame(0) - start, 34u);
    EXPECT_EQ(frame(0) - start, 50u) << "three frames take 50 ms";
}

TEST_F(FPSTimerTest, AFortyMillisecondFrameEntersTheLateStateAndCatchesUp) {
    m_timer.reset();
    const uint32_t t0 = frame(0);
    EXPECT_EQ(frame(0), t0 + 17);

    // Due at t0 + 33 but ends at t0 + 57: two waits behind.
    EXPECT_EQ(frame(40), t0 + 57) << "a late frame does not sleep";
    EXPECT_TRUE(m_timer.isLate());
    EXPECT_EQ(m_timer.getLastFrameDuration(), 40u);

    // Due at t0 + 50, now t0 + 58: behind by less than two waits, still no sleep.
    EXPECT_EQ(frame(1), t0 + 58);
    EXPECT_FALSE(m_timer.isLate());

    // Due at t0 + 67, now t0 + 59: on time again.
    EXPECT_EQ(frame(1), t0 + 67);
    EXPECT_FALSE(m_timer.isLate());
    EXPECT_EQ(frame(0), t0 + 83);
}

TEST_F(FPSTimerTest, StayingBehindLetsOneFrameBeDrawnInEachQuarterSecond) {
    m_timer.reset();
    frame(0);
    frame(0);

    // A second of frames that each take 40 ms: the game falls further behind all the time.
    std::vector<uint32_t> drawable;
    const uint32_t start = m_clock->milliseconds();
    bool sawLate = false;
    while (m_clock->milliseconds() - start < 1000) {
        const uint32_t end = frame(40);
        sawLate = sawLate || m_timer.isLate();
        if (sawLate && !m_timer.isLate()) {
            drawable.push_back(end);
        }
    }
    ASSERT_TRUE(sawLate);
    ASSERT_EQ(drawable.size(), 3u);
    EXPECT_GE(drawable[0] - start, 250u);
    for (size_t i = 1; i < drawable.size(); ++i) {
        EXPECT_GE(drawable[i] - drawable[i - 1], 250u);
        EXPECT_LE(drawable[i] - drawable[i - 1], 250u + 2 * 40u);
    }
    // The frame after a drawable one is late again.
    frame(40);
    EXPECT_TRUE(m_timer.isLate());

    // Another second of it: all frames counted, few of them drawable.
    for (int i = 0; i < 25; ++i) {
        frame(40);
    }
    EXPECT_EQ(m_timer.getMeasuredFPS(), 25u);
    EXPECT_GE(m_timer.getDrawableFPS(), 3u);
    EXPECT_LE(m_timer.getDrawableFPS(), 5u);
}

TEST_F(FPSTimerTest, ATargetOfZeroOnlyMeasures) {
    m_timer.setFPS(0);
    EXPECT_EQ(m_timer.getFPS(), 0u);
    EXPECT_EQ(m_timer.getFrameInterval(), 0u);
    const uint32_t t0 = frame(0);
    for (uint32_t work : {0u, 5u, 40u, 1000u}) {
        const uint32_t before = m_clock->milliseconds();
        EXPECT_EQ(frame(work), before + work) << "no sleep after " << work << " ms of work";
        EXPECT_EQ(m_timer.getLastFrameDuration(), work);
        EXPECT_FALSE(m_timer.isLate());
    }
    EXPECT_EQ(m_clock->milliseconds(), t0 + 1045);
    EXPECT_EQ(m_timer.getMeasuredFPS(), 4u) << "frames in the second that ended at the 1000 ms frame";
}

TEST_F(FPSTimerTest, SetFPSChangesTheIntervalAndStartsANewSchedule) {
    m_timer.setFPS(30);
    EXPECT_EQ(m_timer.getFrameInterval(), 65536000u / 30);
    EXPECT_EQ(m_timer.getMeasuredFPS(), 30u);
    EXPECT_EQ(m_timer.getDrawableFPS(), 30u);
    const uint32_t t0 = frame(0);
    EXPECT_EQ(frameSpacing(3), (std::vector<uint32_t>{33, 33, 34}));
    EXPECT_EQ(m_clock->milliseconds(), t0 + 100);
}

TEST_F(FPSTimerTest, MeasuresFramesPerSecond) {
    m_timer.reset();
    frame(0);
    // The first second also counts the frame that started the schedule.
    for (int i = 0; i < 121; ++i) {
        frame(2);
    }
    EXPECT_EQ(m_timer.getMeasuredFPS(), 60u);
    EXPECT_EQ(m_timer.getDrawableFPS(), 60u);
}

// Counts the readings so the frame wait's cost stays at three clock reads in every path.
class CountingClock final : public Tavrin::Platform::IClock {
public:
    uint32_t milliseconds() override {
        ++reads;
        return now;
    }
    void sleep(uint32_t ms) override { now += ms; }
    uint32_t now = 7000;
    int reads = 0;
};

TEST(FPSTimerCostTest, AFrameWaitReadsTheClockAtMostThreeTimes) {
    auto clock = std::make_shared<CountingClock>();
    auto previous = Tavrin::Platform::setClock(clock);
    TvFPSTimer timer;
    // Start, on time, late (40 ms of work), behind but not late, then unpaced.
    for (uint32_t work : {0u, 0u, 40u, 1u, 0u}) {
        clock->now += work;
        clock->reads = 0;
        timer.waitFrame();
        EXPECT_LE(clock->reads, 3) << "after " << work << " ms of work";
    }
    timer.setFPS(0);
    clock->reads = 0;
    timer.waitFrame();
    EXPECT_LE(clock->reads, 3);
    Tavrin::Platform::setClock(previous);
}

TEST(FPSTimerWrapTest, TheScheduleAndTheSecondStayRightAcrossTheClockWrap) {
    // The schedule's due time lands on exactly 0 after the wrap.
    ScopedFakeClock clock(0xFFFFFFFFu - 32);
    TvFPSTimer timer;
    timer.reset();
    timer.waitFrame();
    std::vector<uint32_t> spacing;
    uint32_t last = clock->milliseconds();
    for (int i = 0; i < 121; ++i) {
        timer.waitFrame();
        spacing.push_back(clock->milliseconds() - last);
        last = clock->milliseconds();
        EXPECT_FALSE(timer.isLate()) << "frame " << i;
    }
    EXPECT_EQ(std::vector<uint32_t>(spacing.begin(), spacing.begin() + 5),
              (std::vector<uint32_t>{17, 16, 17, 17, 16}));
    EXPECT_LT(clock->milliseconds(), 2100u) << "the clock wrapped";
    EXPECT_EQ(clock->milliseconds(), 0xFFFFFFFFu - 32 + 2017);
    EXPECT_EQ(timer.getMeasuredFPS(), 60u) << "a second is a second across the wrap";
}

TEST(FPSTimerThreadTest, AResetFromAnotherThreadIsAppliedAtTheStartOfTheNextFrame) {
    ScopedFakeClock clock(5000);
    TvFPSTimer timer;
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};

    std::thread game([&] {
        while (!stop.load()) {
            clock->advance(3);
            timer.waitFrame();
            (void)timer.getLastFrameDuration();
            (void)timer.isLate();
            frames.fetch_add(1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        timer.reset();
        std::this_thread::yield();
    }
    while (frames.load() < 50) {
        std::this_thread::yield();
    }
    stop.store(true);
    game.join();

    clock->advance(100);
    timer.waitFrame();
    timer.reset();
    EXPECT_EQ(timer.getLastFrameDuration(), 0u);
    const uint32_t before = clock->milliseconds();
    timer.waitFrame();
    EXPECT_EQ(clock->milliseconds(), before) << "the reset frame starts a schedule without sleeping";
    timer.waitFrame();
    EXPECT_EQ(clock->milliseconds(), before + 17);
}

} // namespace
