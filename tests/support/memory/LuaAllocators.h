#pragma once

// Lua allocators for the game's states (CLuaApi::setStateAllocator) that stand for a script
// short of memory, without the memory budget's operator new.
#include <cstddef>
#include <cstdlib>

namespace Tavrin::Test {

// No memory at all: no state can be made.
inline void* refuseEverything(void*, void* block, size_t, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
    }
    return nullptr;
}

// Refuses any block above 64 KiB, which leaves every state, table and call its room but not the
// compiler's buffer for a long text in a script.
inline void* refuseLargeBlocks(void*, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    if (newSize > oldSize && newSize > 65536) {
        return nullptr;
    }
    return std::realloc(block, newSize);
}

} // namespace Tavrin::Test
