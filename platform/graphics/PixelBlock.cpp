#include "platform/graphics/PixelBlock.h"

#include "platform/LargeBlocks.h"

#include <mutex>
#include <new>
#include <vector>

namespace Tavrin::Platform {

namespace {

// Large blocks given back, kept for reuse up to these limits.
constexpr size_t kKeptBlocks = 8;
constexpr size_t kKeptBytes = size_t{64} << 20;

class BlockPool {
public:
    // The block of that size given back last: the one whose pages were written most lately,
    // so the likeliest to be still in the caches.
    void* take(size_t bytes) {
        std::lock_guard lock(m_mutex);
        for (size_t i = m_blocks.size(); i-- > 0;) {
            if (m_blocks[i].bytes == bytes) {
                void* memory = m_blocks[i].memory;
                m_keptBytes -= bytes;
                m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(i));
                return memory;
            }
        }
        return nullptr;
    }

    void give(void* memory, size_t bytes) {
        {
            std::lock_guard lock(m_mutex);
            if (m_blocks.size() < kKeptBlocks && m_keptBytes + bytes <= kKeptBytes) {
                m_blocks.push_back({memory, bytes});
                m_keptBytes += bytes;
                return;
            }
        }
        freeLargeBlock(memory);
    }

    ~BlockPool() {
        for (const Block& block : m_blocks) {
            freeLargeBlock(block.memory);
        }
    }

private:
    struct Block {
        void* memory;
        size_t bytes;
    };
    std::mutex m_mutex;
    std::vector<Block> m_blocks;
    size_t m_keptBytes = 0;
};

BlockPool& pool() {
    static BlockPool* blocks = new BlockPool; // never destroyed: blocks may be freed at exit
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
