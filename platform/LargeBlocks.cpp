/*
 * Serves memory requests by size: those of at least 1 MiB become blocks aligned to a huge page and
 * recorded in a map, and smaller ones go to the fallback allocator. The map, guarded by the mutex,
 * later tells realloc and free whose block a pointer is. Zeroed blocks are separate anonymous
 * mappings that the router does not use.
 */
#include "platform/LargeBlocks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

namespace Tavrin::Platform {

void* allocateLargeBlock(size_t bytes) {
    // The upper limit keeps the rounding below from wrapping past SIZE_MAX to a tiny size.
    if (bytes == 0 || bytes > SIZE_MAX - kHugePageSize) {
        return nullptr;
    }
    // The size must be a multiple of the alignment: 3 MiB becomes 4 MiB, two huge pages.
    const size_t rounded = (bytes + kHugePageSize - 1) / kHugePageSize * kHugePageSize;
    void* memory = std::aligned_alloc(kHugePageSize, rounded);
    if (memory) {
        madvise(memory, rounded, MADV_HUGEPAGE); // only advice: refused, the pages are small
    }
    return memory;
}

void freeLargeBlock(void* memory) {
    std::free(memory);
}

void* allocateZeroedBlock(size_t bytes) {
    if (bytes == 0) {
        return nullptr;
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null.
    return memory == MAP_FAILED ? nullptr : memory;
}

void freeZeroedBlock(void* memory, size_t bytes) {
    if (memory) {
        munmap(memory, bytes);
    }
}

LargeBlockRouter::~LargeBlockRouter() {
    for (const auto& [memory, bytes] : m_blocks) {
        freeLargeBlock(memory);
    }
}

void* LargeBlockRouter::allocateLarge(size_t bytes) {
    void* memory = allocateLargeBlock(bytes);
    if (memory) {
        std::lock_guard lock(m_mutex);
        m_blocks.emplace(memory, bytes);
    }
    return memory;
}

bool LargeBlockRouter::ownBlockSize(void* memory, size_t& bytes) const {
    // Large blocks start on a huge page, so most pointers are told apart without the lock.
    if (reinterpret_cast<uintptr_t>(memory) % kHugePageSize != 0) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    // A fallback block can happen to have this alignment, so the map decides.
    const auto found = m_blocks.find(memory);
    if (found == m_blocks.end()) {
        return false;
    }
    bytes = found->second;
    return true;
}

void* LargeBlockRouter::malloc(size_t bytes) {
    return bytes >= kLargeBlockSize ? allocateLarge(bytes) : m_fallback.malloc(bytes);
}

void* LargeBlockRouter::calloc(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) {
        return nullptr;
    }
    const size_t bytes = count * size;
    if (bytes < kLargeBlockSize) {
        return m_fallback.calloc(count, size);
    }
    void* memory = allocateLarge(bytes);
    if (memory) {
        std::memset(memory, 0, bytes);
    }
    return memory;
}

void* LargeBlockRouter::realloc(void* memory, size_t bytes) {
    if (!memory) {
        return malloc(bytes);
    }
    size_t old = 0;
    if (!ownBlockSize(memory, old)) {
        // A block of the fallback allocator stays with it, whatever its new size.
        return m_fallback.realloc(memory, bytes);
    }
    // The new size picks the new home: shrinking 3 MiB to 512 KiB moves the block to the fallback
    // and copies 512 KiB.
    void* moved = malloc(bytes);
    if (!moved) {
        return nullptr; // the old block stays, as realloc leaves it
    }
    std::memcpy(moved, memory, std::min(old, bytes));
    free(memory);
    return moved;
}

void LargeBlockRouter::free(void* memory) {
    if (!memory) {
        return;
    }
    size_t bytes = 0;
    if (!ownBlockSize(memory, bytes)) {
        m_fallback.free(memory);
        return;
    }
    {
        // The entry goes before the memory does: once freed, the address could be handed to
        // another thread, whose new entry this erase would then remove.
        std::lock_guard lock(m_mutex);
        m_blocks.erase(memory);
    }
    freeLargeBlock(memory);
}

size_t LargeBlockRouter::largeBlockCount() const {
    std::lock_guard lock(m_mutex);
    return m_blocks.size();
}

} // namespace Tavrin::Platform
