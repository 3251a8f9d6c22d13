#include "platform/graphics/PixelBlockPool.h"
#include "platform/LargeBlocks.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tavrin::Test {
namespace {

using Platform::allocateLargeBlock;
using Platform::freeLargeBlock;
using Platform::kHugePageSize;
using Platform::PixelBlockPool;

// Of the blocks of the size asked for, the pool hands out the one given back last, whose pages
// were written most lately; a block of another size waits for its own size, however late it
// came back.
TEST(PixelBlockPool, HandsOutTheBlockOfThatSizeGivenBackLastFirst) {
    constexpr size_t kOne = kHugePageSize;
    constexpr size_t kTwo = 2 * kHugePageSize;
    PixelBlockPool pool(8, 8 * kTwo);
    void* first = allocateLargeBlock(kOne);
    void* last = allocateLargeBlock(kOne);
    void* larger = allocateLargeBlock(kTwo);
    ASSERT_TRUE(first && last && larger);
    pool.give(first, kOne);
    pool.give(last, kOne);
    pool.give(larger, kTwo);

    std::vector<void*> taken;
    for (const size_t bytes : {kOne, kOne, kOne, kTwo}) {
        taken.push_back(pool.take(bytes));
    }
    EXPECT_EQ(taken, (std::vector<void*>{last, first, nullptr, larger}));
    for (void* memory : taken) {
        freeLargeBlock(memory);
    }
}

} // namespace
} // namespace Tavrin::Test
