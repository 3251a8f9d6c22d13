#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace Tavrin::Platform {

// Large pixel blocks (LargeBlocks.h) given back, kept for the next picture of their size: a
// new block in fresh pages costs the kernel's clearing of each page, one already touched costs
// nothing. allocatePixelBlock keeps one for the whole program. Safe on any thread.
class PixelBlockPool {
public:
    // Keeps at most `maxBlocks` blocks of at most `maxBytes` bytes together.
    PixelBlockPool(size_t maxBlocks, size_t maxBytes) : m_maxBlocks(maxBlocks), m_maxBytes(maxBytes) {}
    PixelBlockPool(const PixelBlockPool&) = delete;
    PixelBlockPool& operator=(const PixelBlockPool&) = delete;
    // Frees the blocks it keeps.
    ~PixelBlockPool();

    // A kept block of `bytes` bytes, taken out of the pool: the one of that size given back
    // last, whose pages were written most lately and so are the likeliest to be still in the
    // caches. Null when none is kept.
    void* take(size_t bytes);
    // Keeps the block (`bytes` bytes, from allocateLargeBlock) where the limits leave room for
    // it, and frees it otherwise.
    void give(void* memory, size_t bytes);

private:
    struct Block {
        void* memory;
        size_t bytes;
    };
    const size_t m_maxBlocks;
    const size_t m_maxBytes;
    std::mutex m_mutex;
    std::vector<Block> m_blocks; // in the order they were given back
    size_t m_keptBytes = 0;
};

} // namespace Tavrin::Platform
