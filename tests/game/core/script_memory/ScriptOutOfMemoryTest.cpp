// A script that allocates without end in a process whose memory runs out with it. A sanitized
// program cannot run under an address-space limit, so this one stands in for it: Lua's allocator
// and every operator new of the program draw from one budget, and once Lua has used it up the
// rest of the program finds no memory either, until something is freed.
#include "game/core/script/RunningScript.h"
#include "game/core/script/ScriptError.h"
#include "tests/support/memory/MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace Fenmoor::Test {
namespace {

namespace MemoryBudget = Tavrin::Test::MemoryBudget;
using MemoryBudget::luaAllocator;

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
    const MemoryBudget::Limit limit(room);
    try {
        call.status = protectedCall(L, 0, 0);
    } catch (const std::bad_alloc&) {
        call.threw = true;
    }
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
        lua_State* L = lua_newstate(luaAllocator, nullptr);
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
    lua_State* L = lua_newstate(luaAllocator, nullptr);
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
    MemoryBudget::limit(size_t{8} << 20);
    const int status = resumeThread(story, 0);
    MemoryBudget::lift();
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
