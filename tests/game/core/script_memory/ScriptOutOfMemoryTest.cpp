// A script that allocates without end in a process whose memory runs out with it. A sanitized
// program cannot run under an address-space limit, so this one stands in for it: Lua's allocator
// and every operator new of the program draw from one budget, and once Lua has used it up the
// rest of the program finds no memory either, until something is freed.
#include "game/core/script/RunningScript.h"
#include "game/core/script/ScriptError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<bool> g_limited{false};
std::atomic<size_t> g_used{0}; // bytes held through operator new and by the limited Lua states
size_t g_limit = 0;

bool take(size_t bytes) {
    size_t now = g_used.load();
    do {
        if (g_limited.load() && now + bytes > g_limit) {
            return false;
        }
    } while (!g_used.compare_exchange_weak(now, now + bytes));
    return true;
}

void give(size_t bytes) {
    g_used.fetch_sub(bytes);
}

void* allocate(size_t size) noexcept {
    void* block = std::malloc(size == 0 ? 1 : size);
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

} // namespace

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

namespace Fenmoor::Test {
namespace {

// Lua's allocator on the shared budget.
void* limitedLuaAllocator(void*, void* block, size_t oldSize, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        give(oldSize);
        return nullptr;
    }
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

// Lua's allocations are small objects, so the one that fails leaves next to nothing free.
TEST(ScriptOutOfMemory, IsReportedAsAScriptErrorNamingTheScript) {
    struct Case {
        const char* name;
        const char* script;
    };
    const Case cases[] = {
        // Garbage once the call has unwound.
        {"local", "local chain = nil while true do chain = { chain } end"},
        // Still reachable after the call: only memory held back for the report is left.
        {"global", "chain = nil while true do chain = { chain } end"},
    };
    const char* script = internScriptName("Script/Hoard.lua");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keepScriptMemoryReserve(); // as each new state does
        lua_State* L = lua_newstate(limitedLuaAllocator, nullptr);
        ASSERT_NE(L, nullptr);
        ASSERT_EQ(luaL_loadbuffer(L, c.script, std::strlen(c.script), "Script/Hoard.lua"), 0);
        std::vector<ScriptError> errors;
        errors.reserve(4);
        CScopedScriptErrorHandler handler([&errors](const ScriptError& error) { errors.push_back(error); });
        int status = 0;
        bool threw = false;
        {
            const CRunningScript running(script);
            g_limit = g_used.load() + (size_t{8} << 20);
            g_limited = true;
            try {
                status = protectedCall(L, 0, 0);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            g_limited = false;
        }
        lua_close(L);
        EXPECT_FALSE(threw) << "the report ran out of memory";
        EXPECT_EQ(status, LUA_ERRMEM);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message, "Script/Hoard.lua: not enough memory");
    }
}

} // namespace
} // namespace Fenmoor::Test
