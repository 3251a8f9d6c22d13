// A launch whose memory runs out on the main thread, among its first allocations: the program
// ends with a line and status 1, never by std::terminate's abort. Without archives beside it the
// game ends on its own, and the main thread makes about forty allocations: the 31st failed once
// while it waited for the other threads with their lock given up, the 35th and 39th in the word
// tree's teardown.
#include "app/RunGame.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Fenmoor::Test {
namespace {

TEST(LaunchOutOfMemory, AFailingAllocationOnTheMainThreadEndsWithALineAndStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int succeeding : {0, 1, 3, 10, 30, 34, 38, 40}) {
        SCOPED_TRACE(succeeding);
        EXPECT_EXIT(
            {
                Tavrin::Test::MemoryBudget::failOnThisThreadAfter(succeeding);
                std::_Exit(runGameOnCurrentPlatform(0, nullptr));
            },
            ::testing::ExitedWithCode(1), "fenmoor: ");
    }
}

} // namespace
} // namespace Fenmoor::Test
