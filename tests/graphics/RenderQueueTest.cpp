#include "engine/graphics/RenderQueue.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>

#include <string>
#include <vector>

namespace Tavrin::Graphics {
namespace {

struct QueueCase {
    std::vector<std::pair<uint32_t, char>> entries;
    std::string executed;

    friend void PrintTo(const QueueCase& c, std::ostream* out) { *out << "runs \"" << c.executed << '"'; }
};

class RenderQueueOrder : public ::testing::TestWithParam<QueueCase> {};

TEST_P(RenderQueueOrder, HighestPriorityRunsFirstAndEqualOnesInReverse) {
    TvRenderQueue queue;
    std::string log;
    for (auto [priority, name] : GetParam().entries) {
        queue.addRenderQueue(priority, [&log, name = name] { log += name; });
    }
    queue.sort();
    queue.execute();
    EXPECT_EQ(log, GetParam().executed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderQueueOrder,
    ::testing::Values(QueueCase{{{7'000'000, 'A'}, {2'000'000, 'B'}, {7'000'000, 'C'}}, "CAB"},
                      // Compared unsigned: 3,000,000,000 lies behind 10,000,000 and runs first.
                      QueueCase{{{10'000'000, 'A'}, {3'000'000'000u, 'B'}}, "BA"},
                      QueueCase{{{0, 'A'}, {0xFFFFFFFFu, 'B'}, {5'500'000, 'C'}}, "BCA"}, QueueCase{{}, ""}),
    [](const ::testing::TestParamInfo<QueueCase>& info) {
        return Tavrin::Test::caseName("Runs" + info.param.executed);
    });

TEST(RenderQueue, ExecuteLeavesTheQueueAndClearEmptiesIt) {
    TvRenderQueue queue;
    int calls = 0;
    queue.addRenderQueue(1, [&] { ++calls; });
    queue.addRenderQueue(2, {}); // an empty callback is skipped
    queue.sort();
    queue.execute();
    queue.execute();
    EXPECT_EQ(calls, 2);
    queue.clear();
    queue.execute();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(queue.size(), 0u);
}

// A draw callback that queues more drawing (a script calling addRenderQueue while drawn) used
// to append to the list being walked: the growth moved the running callback and its captures.
TEST(RenderQueue, ACallbackAddingEntriesWhileRunningKeepsThemForAfterThePass) {
    TvRenderQueue queue;
    std::string log;
    // Two references: small enough to be stored inside the entry itself, so a move of the
    // list moves the captures out from under the running call.
    queue.addRenderQueue(5, [&queue, &log] {
        for (int i = 0; i < 100; ++i) {
            queue.addRenderQueue(1, [&log] { log += 'n'; });
        }
        log += 'x';
    });
    queue.addRenderQueue(1, [&log] { log += 'a'; });
    queue.sort();
    queue.execute();
    EXPECT_EQ(log, "xa");
    EXPECT_EQ(queue.size(), 102u);
    log.clear();
    queue.clear();
    queue.addRenderQueue(1, [&log] { log += 'b'; });
    queue.execute();
    EXPECT_EQ(log, "b");
}

// Entries are moved by the sort and by the list's growth; each callable, kept inside its entry
// or in an allocation of its own, must run as queued and be released exactly once.
TEST(RenderQueue, QueuedCallablesSurviveTheSortAndAreReleasedOnce) {
    auto handle = std::make_shared<int>(0);
    std::string log;
    {
        TvRenderQueue queue;
        for (uint32_t i = 0; i < 40; ++i) {
            const char name = static_cast<char>('a' + i % 26);
            if (i % 2 == 0) {
                // A sprite's draw: a handle, a pointer and a position fit in the entry.
                queue.addRenderQueue(i, [handle, &log, at = 1.5f, name] { log += at > 0.0f ? name : '?'; });
            } else {
                std::array<char, 200> big{};
                big[0] = name;
                queue.addRenderQueue(i, [handle, &log, big] { log += big[0]; });
            }
        }
        EXPECT_EQ(handle.use_count(), 41);
        queue.sort();
        queue.execute();
        EXPECT_EQ(log, "nmlkjihgfedcbazyxwvutsrqponmlkjihgfedcba");
        queue.clear();
        EXPECT_EQ(handle.use_count(), 1);
        queue.addRenderQueue(1, [handle] {});
    }
    EXPECT_EQ(handle.use_count(), 1);
}

} // namespace
} // namespace Tavrin::Graphics
