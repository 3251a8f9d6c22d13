#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_map>

namespace Tavrin::Platform {

// Memory for large pictures, in huge pages where the system offers them. The first touch of
// a fresh page faults, and faults are dear: a fresh 16 MiB picture in small pages faulted
// 4,096 times, which took most of the program's start-up; in huge pages it faults 8 times.
inline constexpr size_t kHugePageSize = size_t{2} << 20;
// From this size on a block is taken in huge pages. A block is rounded up to whole huge
// pages, so below this the rounding would waste more memory than the faults cost.
inline constexpr size_t kLargeBlockSize = size_t{1} << 20;

// A block of whole huge pages, aligned to one; null when out of memory. Not cleared.
void* allocateLargeBlock(size_t bytes);
void freeLargeBlock(void* memory);

// A block of whole pages fresh from the system, every byte zero: a page costs nothing until it
// is first written, where zeroing an allocation writes (and faults in) every page at once.
// Null when out of memory (or for 0 bytes). Freed with the size it was asked with.
void* allocateZeroedBlock(size_t bytes);
void freeZeroedBlock(void* memory, size_t bytes);

// The four functions of a C-style allocator.
struct AllocatorFunctions {
    void* (*malloc)(size_t);
    void* (*calloc)(size_t, size_t);
    void* (*realloc)(void*, size_t);
    void (*free)(void*);
};

// Sends the requests of kLargeBlockSize bytes and more to large blocks and every other one to
// the allocator it was given, so a library's allocator can be routed through it at any time:
// a block the library had before is not one of the router's and goes back to where it came
// from. Safe on any thread.
class LargeBlockRouter {
public:
    explicit LargeBlockRouter(AllocatorFunctions fallback) : m_fallback(fallback) {}
    LargeBlockRouter(const LargeBlockRouter&) = delete;
    LargeBlockRouter& operator=(const LargeBlockRouter&) = delete;
    ~LargeBlockRouter();

    void* malloc(size_t bytes);
    void* calloc(size_t count, size_t size);
    void* realloc(void* memory, size_t bytes);
    void free(void* memory);

    // Large blocks handed out and not yet freed.
    size_t largeBlockCount() const;

private:
    void* allocateLarge(size_t bytes);
    // The size of a block of the router's own; false for any other.
    bool ownBlockSize(void* memory, size_t& bytes) const;

    AllocatorFunctions m_fallback;
    mutable std::mutex m_mutex;
    std::unordered_map<void*, size_t> m_blocks;
};

} // namespace Tavrin::Platform
