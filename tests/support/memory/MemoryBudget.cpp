/*
 * Replaces the global operator new and delete so that tests can make memory run out at a chosen
 * point. Allocations are charged to one atomic byte count through take and credited back through
 * give, and the Lua allocator shares that count. A request fails when it would pass the
 * process-wide limit, or when the calling thread's own countdown reaches zero.
 */
#include "tests/support/memory/MemoryBudget.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace Tavrin::Test::MemoryBudget {

namespace {

// Process-wide by nature: operator new has no other place to look.
std::atomic<bool> g_limited{false};
std::atomic<size_t> g_used{0}; // bytes held through operator new and by Lua states on the budget
std::atomic<size_t> g_limit{0};
thread_local int t_failAfter = -1;

bool take(size_t bytes) {
    // With a count of 2, two calls pass and leave 0; the third fails and leaves -1, which switches
    // the countdown off.
    if (t_failAfter >= 0 && t_failAfter-- == 0) {
        return false;
    }
    size_t now = g_used.load();
    do {
        if (g_limited.load() && now + bytes > g_limit.load()) {
            // A failed exchange reloads now, so the limit is checked again against the fresh
            // count.
            return false;
        }
    } while (!g_used.compare_exchange_weak(now, now + bytes));
    return true;
}

void give(size_t bytes) {
    g_used.fetch_sub(bytes);
}

} // namespace

void limit(size_t room) {
    // The limit is stored before the flag, so another thread never sees the flag with a stale
    // limit.
    g_limit = g_used.load() + room;
    g_limited = true;
}

void lift() {
    g_limited = false;
    t_failAfter = -1;
}

void failOnThisThreadAfter(int count) {
    t_failAfter = count;
}

bool failureIsPending() {
    return t_failAfter >= 0;
}

namespace Detail {

// Every operator new below: malloc's block, counted by its usable size.
void* allocate(size_t size) noexcept {
    void* block = std::malloc(size == 0 ? 1 : size);
    // The usable size is known only after malloc, and release measures the same way, so charge and
    // credit match.
    if (block != nullptr && !take(malloc_usable_size(block))) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void release(void* block) noexcept {
    if (block != nullptr) {
        give(malloc_usable_size(block));
        std::free(block);
    }
}

} // namespace Detail

void* luaAllocator(void*, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        give(oldSize);
        return nullptr;
    }
    // Growth is charged before realloc and handed back if that fails: 100 to 160 bytes takes 60. A
    // shrink is credited only once it has succeeded.
    if (newSize > oldSize && !take(newSize - oldSize)) {
        return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (moved == nullptr) {
        give(newSize > oldSize ? newSize - oldSize : 0);
        return nullptr;
    }
    give(newSize < oldSize ? oldSize - newSize : 0);
    return moved;
}

} // namespace Tavrin::Test::MemoryBudget

using Tavrin::Test::MemoryBudget::Detail::allocate;
using Tavrin::Test::MemoryBudget::Detail::release;

void* operator new(size_t size) {
    if (void* block = allocate(size)) {
        return block;
    }
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* block) noexcept {
    release(block);
}
void operator delete[](void* block) noexcept {
    release(block);
}
void operator delete(void* block, size_t) noexcept {
    release(block);
}
void operator delete[](void* block, size_t) noexcept {
    release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    release(block);
}
