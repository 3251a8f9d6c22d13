/*
 * Checks how a set event satisfies waits in its two reset modes, singly and through waitAny, which
 * gives the index of the event that ended the wait or -1 on a timeout.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <thread>

using Tavrin::Platform::Event;
using Tavrin::Platform::waitAny;

TEST(Event, SetBeforeWaitIsNotLost) {
    for (auto mode : {Event::Reset::Auto, Event::Reset::Manual}) {
        Event event(mode);
        event.set();
        EXPECT_TRUE(event.wait(0));
    }
}

TEST(Event, ManualResetStaysSetAutoResetIsConsumed) {
    Event manual(Event::Reset::Manual);
    Event automatic(Event::Reset::Auto);
    manual.set();
    automatic.set();
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(automatic.wait(0));
    EXPECT_FALSE(automatic.wait(0));
    manual.reset();
    EXPECT_FALSE(manual.wait(10));
}

TEST(Event, WaitAnyConsumesOnlyTheSatisfyingAutoResetEvent) {
    Event a(Event::Reset::Auto), b(Event::Reset::Auto);
    b.set();
    EXPECT_EQ(waitAny({&a, &b}, 0), 1);
    EXPECT_FALSE(b.isSignalled());
    a.set();
    b.set();
    // With both set, the first in the list wins and b keeps its signal: one wait uses up one
    // signal.
    EXPECT_EQ(waitAny({&a, &b}, 0), 0);
    EXPECT_TRUE(b.isSignalled());
    EXPECT_EQ(waitAny({&a}, 5), -1);
}

TEST(Event, SetFromAnotherThreadWakesABlockedWait) {
    Event event(Event::Reset::Auto);
    // Either order of set and wait passes, because an early signal is kept.
    std::thread setter([&] { event.set(); });
    EXPECT_TRUE(event.wait(Tavrin::Platform::kInfinite));
    setter.join();
}
