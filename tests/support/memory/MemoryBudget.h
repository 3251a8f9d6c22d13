#pragma once

// A process whose memory runs out, for a sanitized program, which cannot run under an address-space
// limit. A suite that links this library has every operator new of the program (and the Lua
// allocator below) draw from one budget: unlimited until a test limits it. Only the suites that
// link `tavrin_memory_budget` get these operators.
#include <cstddef>

namespace Tavrin::Test::MemoryBudget {

// From now on at most `room` bytes more than are held now can be taken; `lift` ends the limit.
void limit(size_t room);
void lift();

// The next `count` allocations of the calling thread succeed as usual and the one after fails,
// once (0: the very next one fails). Negative: none fails.
void failOnThisThreadAfter(int count);
// Whether the failure asked for by failOnThisThreadAfter is still to come: the calling thread
// has not made that many allocations since.
bool failureIsPending();

// Lua's allocator drawing from the same budget.
void* luaAllocator(void* data, void* block, size_t oldSize, size_t newSize);

// The budget (and the thread's failure) lifted for the scope.
class Limit {
public:
    explicit Limit(size_t room) { limit(room); }
    ~Limit() { lift(); }
    Limit(const Limit&) = delete;
    Limit& operator=(const Limit&) = delete;
};

namespace Detail {
void* allocate(size_t size) noexcept;
void release(void* block) noexcept;
} // namespace Detail

} // namespace Tavrin::Test::MemoryBudget
