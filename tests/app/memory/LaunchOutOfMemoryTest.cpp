// A launch whose memory runs out on the main thread, among its first allocations: the program
// ends with a line and status 1, never by std::terminate's abort.
#include "app/RunGame.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Fenmoor::Test {
namespace {

TEST(LaunchOutOfMemory, AFailingAllocationOnTheMainThreadEndsWithALineAndStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int succeeding : {0, 1, 3, 10, 40}) {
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
