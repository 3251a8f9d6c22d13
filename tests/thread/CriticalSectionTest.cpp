#include "engine/thread/CriticalSection.h"
#include "engine/system/Exception.h"
#include "engine/thread/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace Tavrin::Thread;
using Tavrin::Exception::TvRuntimeException;

TEST(CriticalSection, EnterThreeTimesLeaveThreeTimesThenAFourthLeaveThrows) {
    TvCriticalSection section;
    for (int i = 0; i < 3; ++i) {
        section.enter();
    }
    EXPECT_TRUE(section.isOwner());
    EXPECT_EQ(section.getEntryCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        section.leave();
    }
    EXPECT_EQ(section.getEntryCount(), 0u);
    EXPECT_EQ(section.getOwnerThreadId(), TvCriticalSection::kNoOwner);
    EXPECT_THROW(section.leave(), TvRuntimeException);
    EXPECT_EQ(section.getEntryCount(), 0u);
}

TEST(CriticalSection, GuardLeavesAsOftenAsItEntered) {
    TvCriticalSection section;
    {
        TvCriticalLock lock(section);
        lock.unlock();
        lock.lock();
        lock.lock();
        EXPECT_EQ(section.getEntryCount(), 2u);
    }
    EXPECT_EQ(section.getEntryCount(), 0u);
}

TEST(CriticalSection, OtherThreadIsNotOwnerAndWaits) {
    TvCriticalSection section;
    std::atomic<bool> entered{false};
    section.enter();
    std::thread other([&] {
        EXPECT_FALSE(section.isOwner());
        TvCriticalLock lock(section);
        entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());
    section.leave();
    other.join();
    EXPECT_TRUE(entered.load());
}

TEST(CriticalSection, LeaveFromAThreadThatDoesNotHoldItThrowsAndChangesNothing) {
    TvCriticalSection section;
    section.enter();
    section.enter();
    const uint32_t owner = section.getOwnerThreadId();
    bool threw = false;
    std::thread other([&] {
        try {
            section.leave();
        } catch (const TvRuntimeException&) {
            threw = true;
        }
    });
    other.join();
    EXPECT_TRUE(threw);
    EXPECT_EQ(section.getOwnerThreadId(), owner);
    EXPECT_EQ(section.getEntryCount(), 2u);
    section.leave();
    section.leave();
}

// Several threads, each entering twice, bump a plain counter: a lost update (or, under
// ThreadSanitizer, a reported race) means two threads were inside at once. Holding the section
// while others sleep on it also exercises the wake-up on leave.
TEST(CriticalSection, ThreadsEnteringAtOnceNeverOverlap) {
    TvCriticalSection section;
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    int counter = 0;
    int inside = 0;
    bool overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                TvCriticalLock outer(section);
                overlapped = overlapped || inside != 0;
                ++inside;
                {
                    TvCriticalLock inner(section);
                    ++counter;
                    if (i % 1000 == 0) {
                        std::this_thread::sleep_for(std::chrono::microseconds(200));
                    }
                }
                --inside;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(counter, kThreads * kRounds);
    EXPECT_EQ(section.getEntryCount(), 0u);
    EXPECT_EQ(section.getOwnerThreadId(), TvCriticalSection::kNoOwner);
}

// The usual end of a section shared with a worker: the worker leaves, the owner enters, leaves
// and frees it. The worker's leave must not touch the section after handing it over (the
// sanitizers report a use after free otherwise); every other round the owner waits long enough
// to be asleep when the worker leaves.
TEST(CriticalSection, LeaveTouchesNothingAfterHandingTheSectionOver) {
    for (int round = 0; round < 200; ++round) {
        auto* section = new TvCriticalSection();
        std::atomic<bool> held{false};
        std::thread worker([&] {
            section->enter();
            held = true;
            if (round % 2 == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            section->leave();
        });
        while (!held) {
            std::this_thread::yield();
        }
        section->enter();
        section->leave();
        delete section;
        worker.join();
    }
}

namespace {
struct Counted {
    static inline std::atomic<int> constructed{0};
    Counted() {
        ++constructed;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};
struct Plain {};
} // namespace

TEST(Singleton, TwoThreadsRacingCreateOneInstance) {
    // The engine manager closes the process's thread manager at its end, so this runs in a
    // process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Tavrin::TvTavrinManager engine;
            using S = Tavrin::System::singleton<Counted>;
            Counted* a = nullptr;
            Counted* b = nullptr;
            std::thread t1([&] { a = S::getInstance(); });
            std::thread t2([&] { b = S::getInstance(); });
            t1.join();
            t2.join();
            const bool ok = a != nullptr && a == b && Counted::constructed.load() == 1;
            S::release();
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(Singleton, ReleaseTwiceDestroysOnceAndCreationWorksWithoutEngine) {
    using S = Tavrin::System::singleton<Plain>;
    S::release();
    EXPECT_FALSE(S::exists());
    EXPECT_NE(S::getInstance(), nullptr);
    S::release();
    S::release();
    EXPECT_FALSE(S::exists());
}
