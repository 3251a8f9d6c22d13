/*
 * Checks a table that a worker fills with results by path and from which an asker takes them. A
 * path has to be announced with expect before provide counts, and a take waits only while an
 * announced result is outstanding. Both finish and close end such waits: finish leaves results
 * already given to be taken, close drops them.
 */
#include "engine/system/PreparedSet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using Set = Tavrin::System::TvPreparedSet<int>;

// What the asker gets decides whether it does the work itself: the result once, and null for
// anything the worker never announced, could not make, or gave to someone before.
TEST(PreparedSet, EachResultGoesOnceAndEverythingElseGivesNullAtOnce) {
    Set set;
    set.expect(u"Common/Texture/Frame.png");
    set.expect(u"SE\\se000.wav");
    set.expect(u"Broken.png");
    set.provide(u"common\\texture\\FRAME.PNG", std::make_shared<int>(7)); // as archive paths compare
    set.provide(u"Broken.png", nullptr);
    set.provide(u"Unannounced.png", std::make_shared<int>(1));
    set.finish();

    const std::shared_ptr<int> frame = set.take(u"Common\\Texture\\Frame.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(*frame, 7);
    EXPECT_EQ(set.take(u"Common\\Texture\\Frame.png"), nullptr) << "taken before";
    EXPECT_EQ(set.take(u"Broken.png"), nullptr);
    EXPECT_EQ(set.take(u"Unannounced.png"), nullptr);
    EXPECT_EQ(set.take(u"SE\\se000.wav"), nullptr) << "announced, never given, and the worker is done";
}

TEST(PreparedSet, ATakeWaitsForAnAnnouncedResultAndAFinishOrCloseWakesIt) {
    for (const bool closeInstead : {false, true}) {
        Set set;
        set.expect(u"a");
        set.expect(u"b");
        std::atomic<bool> tookA{false};
        std::shared_ptr<int> a, b;
        std::thread asker([&] {
            a = set.take(u"a");
            tookA.store(true);
            b = set.take(u"b");
        });
        // A slow asker may not have reached its take within the 20 ms, but then the flag is false
        // too, so the delay cannot cause a false failure.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(tookA.load()) << "the take waits for the worker";
        set.provide(u"a", std::make_shared<int>(1));
        // The first result must be taken before the set is closed, since a close would drop it and
        // leave a null.
        while (!tookA.load()) {
            std::this_thread::yield();
        }
        if (closeInstead) {
            set.close();
        } else {
            set.finish();
        }
        asker.join();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(*a, 1);
        EXPECT_EQ(b, nullptr) << (closeInstead ? "closed" : "finished");
    }
}

TEST(PreparedSet, AfterACloseNothingIsHandedOutOrKept) {
    Set set;
    set.expect(u"a");
    const auto value = std::make_shared<int>(3);
    set.provide(u"a", value);
    set.close();
    EXPECT_EQ(value.use_count(), 1) << "dropped by the close";
    EXPECT_EQ(set.take(u"a"), nullptr);
    // A closed set ignores both calls, so the take below returns null without waiting, though no
    // finish follows.
    set.expect(u"b");
    set.provide(u"b", value);
    EXPECT_EQ(set.take(u"b"), nullptr);
}

} // namespace
