#include "platform/FrameMailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace Tavrin::Platform {
namespace {

Frame frameNumbered(int n) {
    Frame frame;
    frame.width = n % 7 + 1;
    frame.height = 3;
    frame.argb.assign(static_cast<size_t>(frame.width * frame.height), static_cast<uint32_t>(n));
    return frame;
}

TEST(FrameMailbox, KeepsOnlyTheNewestFrame) {
    FrameMailbox mailbox;
    Frame out;
    EXPECT_FALSE(mailbox.take(out));
    mailbox.post(frameNumbered(1));
    mailbox.post(frameNumbered(2));
    ASSERT_TRUE(mailbox.take(out));
    EXPECT_EQ(out.argb.front(), 2u);
    EXPECT_FALSE(mailbox.take(out));
    EXPECT_EQ(out.argb.front(), 2u); // left alone when nothing is new
}

// A shared frame is shown in place, once; the poster's newer frame replaces it.
TEST(FrameMailbox, ShowsASharedFrameOnceInPlace) {
    FrameMailbox mailbox;
    auto first = std::make_shared<const Frame>(frameNumbered(1));
    mailbox.post(first);
    const Frame* seen = nullptr;
    EXPECT_TRUE(mailbox.show([&](const Frame& frame) { seen = &frame; }));
    EXPECT_EQ(seen, first.get());
    EXPECT_FALSE(mailbox.show([&](const Frame&) { ADD_FAILURE() << "shown twice"; }));
    mailbox.post(frameNumbered(2));
    Frame out;
    ASSERT_TRUE(mailbox.take(out));
    EXPECT_EQ(out.argb.front(), 2u);
}

// The game thread posts while the window thread takes: every frame taken is whole and
// newer than the one before.
TEST(FrameMailbox, FramesCrossThreadsWhole) {
    FrameMailbox mailbox;
    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (int n = 1; n <= 2000; ++n) {
            mailbox.post(frameNumbered(n));
        }
        done = true;
    });
    uint32_t last = 0;
    Frame out;
    for (;;) {
        const bool finished = done.load();
        if (!mailbox.take(out)) {
            if (finished) {
                break;
            }
            continue;
        }
        ASSERT_EQ(out.argb.size(), static_cast<size_t>(out.width * out.height));
        const uint32_t n = out.argb.front();
        ASSERT_EQ(out.width, static_cast<int>(n % 7 + 1));
        ASSERT_GT(n, last);
        last = n;
    }
    poster.join();
    EXPECT_EQ(last, 2000u); // the last post is always taken
}

} // namespace
} // namespace Tavrin::Platform
