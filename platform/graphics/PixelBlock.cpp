#include "platform/graphics/PixelBlock.h"

#include "platform/LargeBlocks.h"
#include "platform/graphics/PixelBlockPool.h"

#include <new>

namespace Tavrin::Platform {

namespace {

// Large blocks given back, kept for reuse up to these limits.
constexpr size_t kKeptBlocks = 8;
constexpr size_t kKeptBytes = size_t{64} << 20;

// Never destroyed: blocks may be given back at exit.
PixelBlockPool& pool() {
    static PixelBlockPool* blocks = new PixelBlockPool(kKeptBlocks, kKeptBytes);
    return *blocks;
}

} // namespace

PixelBlock allocatePixelBlock(size_t count) {
    if (count == 0 || count > SIZE_MAX / sizeof(uint32_t) - kHugePageSize) {
        return {};
    }
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes < kLargeBlockSize) {
        auto* memory = new (std::nothrow) uint32_t[count];
        return PixelBlock(memory, count, [](uint32_t* pixels) { delete[] pixels; });
    }
    // Blocks of the same number of huge pages are interchangeable.
    const size_t rounded = (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    void* memory = pool().take(rounded);
    if (!memory) {
        memory = allocateLargeBlock(rounded);
    }
    return PixelBlock(static_cast<uint32_t*>(memory), count,
                      [rounded](uint32_t* pixels) { pool().give(pixels, rounded); });
}

} // namespace Tavrin::Platform
