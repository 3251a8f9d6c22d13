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
#include <memory>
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

// Lua's allocator outside the budget.
void* plainLuaAllocator(void*, void* block, size_t, size_t newSize) {
    if (newSize == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, newSize);
}

// More than the memory held back for the report (a message box, say): only what the script no
// longer reaches, collected before the report is made, leaves room for it.
constexpr size_t kLargeReport = size_t{4} << 20;

// The loaded chunk on the top of L called as the named script, in protected mode, with `room`
// bytes of the budget left beyond what is used now.
struct LimitedCall {
    int status = 0;
    bool threw = false; // bad_alloc left the protected call
};
LimitedCall callWithRoom(lua_State* L, const char* script, size_t room) {
    LimitedCall call;
    const CRunningScript running(script);
    g_limit = g_used.load() + room;
    g_limited = true;
    try {
        call.status = protectedCall(L, 0, 0);
    } catch (const std::bad_alloc&) {
        call.threw = true;
    }
    g_limited = false;
    return call;
}

// Lua's allocations are small objects, so the one that fails leaves next to nothing free.
TEST(ScriptOutOfMemory, IsReportedAsAScriptErrorNamingTheScript) {
    struct Case {
        const char* name;
        const char* script;
        bool roomForALargeReport;
    };
    const Case cases[] = {
        // Garbage once the call has unwound.
        {"local", "local chain = nil while true do chain = { chain } end", true},
        // Still reachable after the call: only memory held back for the report is left.
        {"global", "chain = nil while true do chain = { chain } end", false},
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
        bool roomForALargeReport = false;
        CScopedScriptErrorHandler handler([&](const ScriptError& error) {
            errors.push_back(error);
            std::unique_ptr<char[]> large(new (std::nothrow) char[kLargeReport]);
            roomForALargeReport = large != nullptr;
        });
        const LimitedCall call = callWithRoom(L, script, size_t{8} << 20);
        lua_close(L);
        EXPECT_FALSE(call.threw) << "the report ran out of memory";
        EXPECT_EQ(call.status, LUA_ERRMEM);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].message, "Script/Hoard.lua: not enough memory");
        if (c.roomForALargeReport) {
            EXPECT_TRUE(roomForALargeReport) << "the garbage was not collected before the report";
        }
    }
}

// A coroutine runs a script of its own, whoever resumes it: its memory error names that script
// in the message, not only in the traceback.
TEST(ScriptOutOfMemory, InACoroutineNamesTheCoroutinesScript) {
    keepScriptMemoryReserve();
    lua_State* L = lua_newstate(limitedLuaAllocator, nullptr);
    ASSERT_NE(L, nullptr);
    luaL_openlibs(L);
    lua_State* story = lua_newthread(L);
    const char* script = "coroutine.yield() chain = nil while true do chain = { chain } end";
    ASSERT_EQ(luaL_loadbuffer(story, script, std::strlen(script), "Script/Story/Hoard.lua"), 0);
    std::vector<ScriptError> errors;
    errors.reserve(4);
    CScopedScriptErrorHandler handler([&errors](const ScriptError& error) { errors.push_back(error); });
    // The story is resumed from the script of the layer that shows it.
    const CRunningScript running(internScriptName("Script/System/Story.lua"));
    ASSERT_EQ(resumeThread(story, 0), LUA_YIELD);
    g_limit = g_used.load() + (size_t{8} << 20);
    g_limited = true;
    const int status = resumeThread(story, 0);
    g_limited = false;
    EXPECT_EQ(status, LUA_ERRMEM);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Script/Story/Hoard.lua: not enough memory");
    EXPECT_NE(errors[0].traceback.find("Script/Story/Hoard.lua"), std::string::npos);
    lua_close(L);
}

// A script error whose report finds no memory (Lua had enough, the rest of the program none):
// the report used to throw out of the protected call; now it is that of a memory error.
TEST(ScriptOutOfMemory, AReportThatFindsNoMemoryIsAMemoryErrorNamingTheScript) {
    keepScriptMemoryReserve();
    lua_State* L = lua_newstate(plainLuaAllocator, nullptr);
    ASSERT_NE(L, nullptr);
    const char* script = "error(string.rep('why ', 64))";
    ASSERT_EQ(luaL_loadbuffer(L, script, std::strlen(script), "Script/Plain.lua"), 0);
    std::vector<ScriptError> errors;
    errors.reserve(4);
    CScopedScriptErrorHandler handler([&errors](const ScriptError& error) { errors.push_back(error); });
    const LimitedCall call = callWithRoom(L, internScriptName("Script/Plain.lua"), 0);
    lua_close(L);
    ASSERT_FALSE(call.threw) << "the report ran out of memory";
    EXPECT_EQ(call.status, LUA_ERRRUN);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].message, "Script/Plain.lua: not enough memory");
}

} // namespace
} // namespace Fenmoor::Test
