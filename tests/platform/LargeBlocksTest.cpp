#include "platform/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Tavrin::Test {
namespace {

using Platform::kHugePageSize;
using Platform::kLargeBlockSize;
using Platform::LargeBlockRouter;

// The allocator behind the router: the C library's, counting what reaches it.
int g_fallbackAllocations = 0;
int g_fallbackFrees = 0;

void* countedMalloc(size_t bytes) {
    ++g_fallbackAllocations;
    return std::malloc(bytes);
}
void* countedCalloc(size_t count, size_t size) {
    ++g_fallbackAllocations;
    return std::calloc(count, size);
}
void* countedRealloc(void* memory, size_t bytes) {
    ++g_fallbackAllocations;
    return std::realloc(memory, bytes);
}
void countedFree(void* memory) {
    ++g_fallbackFrees;
    std::free(memory);
}

class LargeBlocks : public ::testing::Test {
protected:
    void SetUp() override { g_fallbackAllocations = g_fallbackFrees = 0; }
    LargeBlockRouter router{{countedMalloc, countedCalloc, countedRealloc, countedFree}};
};

TEST_F(LargeBlocks, OnlyLargeRequestsBecomeHugePageBlocks) {
    void* small = router.malloc(kLargeBlockSize - 1);
    void* large = router.malloc(kLargeBlockSize);
    void* zeroed = router.calloc(kLargeBlockSize / 8, 8);
    EXPECT_EQ(g_fallbackAllocations, 1);
    EXPECT_EQ(router.largeBlockCount(), 2u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % kHugePageSize, 0u);
    const auto* bytes = static_cast<const unsigned char*>(zeroed);
    EXPECT_EQ(bytes[0] | bytes[kLargeBlockSize / 2] | bytes[kLargeBlockSize - 1], 0);
    std::memset(large, 0x5A, kLargeBlockSize); // the whole block is usable

    router.free(small);
    router.free(large);
    router.free(zeroed);
    router.free(nullptr);
    EXPECT_EQ(g_fallbackFrees, 1);
    EXPECT_EQ(router.largeBlockCount(), 0u);
}

TEST_F(LargeBlocks, ReallocKeepsTheContentAcrossBothKinds) {
    auto* block = static_cast<unsigned char*>(router.malloc(kLargeBlockSize));
    block[0] = 1;
    block[99] = 2;
    // Large to small: the content's head moves to the fallback allocator.
    auto* small = static_cast<unsigned char*>(router.realloc(block, 100));
    EXPECT_EQ(router.largeBlockCount(), 0u);
    EXPECT_EQ(small[0], 1);
    EXPECT_EQ(small[99], 2);
    // A block the fallback made stays with it, even when it grows large.
    auto* grown = static_cast<unsigned char*>(router.realloc(small, 2 * kLargeBlockSize));
    EXPECT_EQ(router.largeBlockCount(), 0u);
    EXPECT_EQ(grown[99], 2);
    router.free(grown);
    EXPECT_EQ(g_fallbackFrees, 1);

    // Large to larger: a new large block with the old content.
    auto* large = static_cast<unsigned char*>(router.realloc(nullptr, kLargeBlockSize));
    large[kLargeBlockSize - 1] = 3;
    auto* larger = static_cast<unsigned char*>(router.realloc(large, 3 * kLargeBlockSize));
    EXPECT_EQ(larger[kLargeBlockSize - 1], 3);
    EXPECT_EQ(router.largeBlockCount(), 1u);
    router.free(larger);
}

TEST_F(LargeBlocks, AFallbackBlockOnAHugePageBoundaryGoesBackToTheFallback) {
    // Handed to the router as if the library had it from before the router was installed.
    void* aligned = std::aligned_alloc(kHugePageSize, kHugePageSize);
    router.free(aligned);
    EXPECT_EQ(g_fallbackFrees, 1);
}

TEST_F(LargeBlocks, RefusedSizesGiveNull) {
    EXPECT_EQ(router.calloc(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(Platform::allocateLargeBlock(0), nullptr);
    EXPECT_EQ(Platform::allocateLargeBlock(SIZE_MAX), nullptr);
    EXPECT_EQ(router.largeBlockCount(), 0u);
}

} // namespace
} // namespace Tavrin::Test
