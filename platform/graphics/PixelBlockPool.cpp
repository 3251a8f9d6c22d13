/*
 * Reuses freed pixel blocks by exact size: give stores a block while both limits hold, take
 * removes it, and one mutex keeps the list and its byte total in step.
 */
#include "platform/graphics/PixelBlockPool.h"

#include "platform/LargeBlocks.h"

namespace Tavrin::Platform {

PixelBlockPool::~PixelBlockPool() {
    for (const Block& block : m_blocks) {
        freeLargeBlock(block.memory);
    }
}

void* PixelBlockPool::take(size_t bytes) {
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

void PixelBlockPool::give(void* memory, size_t bytes) {
    {
        std::lock_guard lock(m_mutex);
        if (m_blocks.size() < m_maxBlocks && m_keptBytes + bytes <= m_maxBytes) {
            m_blocks.push_back({memory, bytes});
            m_keptBytes += bytes;
            return;
        }
    }
    // Reached only when a limit refuses the block; the lock's scope has ended, so other threads
    // don't wait for the freeing.
    freeLargeBlock(memory);
}

} // namespace Tavrin::Platform
