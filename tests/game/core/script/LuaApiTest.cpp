/*
 * Runs CLuaApi on real Lua states: chunks stored by name, registered C functions, calls with text
 * arguments, a wrapper attached to another state, script files and coroutines. Scripts mostly
 * leave their results in globals, which the tests read back, and several tests compare the stack
 * height before and after a call. Tests that look at an error's message and traceback set up a
 * ScriptErrorRecorder first. The last two let an error reach the fatal handler, which ends the
 * process, so they do it in a child process.
 */
#include "game/core/script/LuaApi.h"
#include "game/core/script/ScriptError.h"

#include "ScriptTestSupport.h"
#include "tests/support/ScratchDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Fenmoor::CLuaApi;
using Fenmoor::Test::ScriptErrorRecorder;

struct Api {
    explicit Api(uint32_t capacity = 256) : buffer(capacity), api(buffer.data(), capacity) { api.create(); }
    // Returns void because ASSERT_NE needs that. A failed assertion leaves this helper but not the
    // test that called it.
    void store(const char* name, const std::string& text) {
        ASSERT_NE(nullptr, api.getChunkList().add(name, reinterpret_cast<const uint8_t*>(text.data()),
                                                  static_cast<uint32_t>(text.size())));
    }
    // A global that was not set reads as 0, since lua_tonumber gives 0 for nil.
    double global(const char* name) {
        lua_getglobal(api.getState(), name);
        const double value = lua_tonumber(api.getState(), -1);
        lua_pop(api.getState(), 1);
        return value;
    }
    // Declared before api, so it is built before api gets its pointer and destroyed after it.
    std::vector<uint8_t> buffer;
    CLuaApi api;
};

TEST(LuaApi, RunsTheJoinedPiecesOfAChunk) {
    Api lua;
    lua.store("main", "calls = (calls or 0) + 1 ");
    lua.store("helper", "calls = 100");
    // The second piece of main, stored after another chunk. The space that ends the first piece
    // keeps its 1 from running into total.
    lua.store("main", "total = calls * 10");
    EXPECT_EQ(0, lua.api.runChunk("main"));
    // One run of both pieces gives 1 and 10. Had helper run between them, the values would be 100
    // and 1000.
    EXPECT_EQ(1, lua.global("calls"));
    EXPECT_EQ(10, lua.global("total"));
    EXPECT_EQ(CLuaApi::kNoChunk, lua.api.runChunk("missing"));
}

TEST(LuaApi, AChunkThatDoesNotCompileIsNotCalledAndLeavesNoMessage) {
    Api lua;
    // The first line alone is valid, but Lua compiles a chunk as a whole before it runs any of it,
    // so ran stays unset.
    lua.store("broken", "ran = 1\nthis is not lua");
    const int top = lua_gettop(lua.api.getState());
    EXPECT_EQ(LUA_ERRSYNTAX, lua.api.runChunk("broken"));
    EXPECT_EQ(0, lua.global("ran"));
    // A failed load leaves its message on the stack; the equal height shows that it was taken off.
    EXPECT_EQ(top, lua_gettop(lua.api.getState()));
}

TEST(LuaApi, ARuntimeErrorReachesTheHandlerWithMessageAndTraceback) {
    ScriptErrorRecorder recorder;
    Api lua;
    // The calls are plain statements, not "return inner()": a tail call gives up its caller's
    // frame, and outer would be missing from the traceback.
    lua.store("main", "local function inner() error('boom') end\nfunction outer() inner() end\nouter()");
    EXPECT_EQ(LUA_ERRRUN, lua.api.runChunk("main"));
    ASSERT_EQ(1u, recorder.errors().size());
    const Fenmoor::ScriptError& error = recorder.errors()[0];
    EXPECT_NE(std::string::npos, error.message.find("boom")) << error.message;
    // Lua's error() puts the chunk name and line in front of the text.
    EXPECT_NE(std::string::npos, error.message.find("main\"]:1:")) << error.message;
    EXPECT_EQ(0u, error.traceback.find("stack traceback:")) << error.traceback;
    EXPECT_NE(std::string::npos, error.traceback.find("'inner'")) << error.traceback;
    EXPECT_NE(std::string::npos, error.traceback.find("'outer'")) << error.traceback;
    EXPECT_NE(std::string::npos, error.traceback.find("main chunk")) << error.traceback;
}

int twice(lua_State* L) {
    lua_pushnumber(L, lua_tonumber(L, 1) * 2);
    return 1;
}

TEST(LuaApi, RegisteredFunctionsAndCallsWithTextArguments) {
    Api lua;
    lua.api.registerFunction("twice", twice);
    EXPECT_EQ(0u, lua.api.doString("result = twice(21)"));
    EXPECT_EQ(42, lua.global("result"));

    EXPECT_EQ(0u, lua.api.doString("function join(a, b) joined = a .. b return #joined, 'x' end"));
    lua_State* L = lua.api.getState();
    const int top = lua_gettop(L);
    EXPECT_EQ(0, lua.api.callFunction("join", {"ab", "cde"}));
    EXPECT_EQ(top, lua_gettop(L));
    // join returns two values, and the integer is the first of them: the length of "abcde".
    EXPECT_EQ(5, lua.api.callFunctionForInteger("join", 2, {"ab", "cde"}));
    EXPECT_EQ(top + 2, lua_gettop(L)); // results stay
    lua_settop(L, top);
    // With no results asked for there is no integer to read, and the call gives 1, not the length
    // 2 of "ab".
    EXPECT_EQ(1, lua.api.callFunctionForInteger("join", 0, {"a", "b"}));

    lua.api.unregisterFunction("twice");
    EXPECT_EQ(1u, lua.api.doString("twice(1)"));
    EXPECT_EQ(1u, lua.api.doString("not lua"));
    EXPECT_EQ(top, lua_gettop(L));
}

TEST(LuaApi, AnAttachedWrapperClosesWithoutClosingItsParent) {
    Api parent;
    std::vector<uint8_t> buffer(64);
    {
        CLuaApi child(buffer.data(), 64);
        child.attach(parent.api.getState());
        ASSERT_NE(nullptr, child.getState());
        EXPECT_TRUE(child.isAttached());
        EXPECT_EQ(LUA_TTHREAD, lua_type(parent.api.getState(), -1)); // left for the caller to anchor
        // 10 is the length of the text without its closing zero.
        child.getChunkList().add("c", reinterpret_cast<const uint8_t*>("shared = 5"), 10);
        EXPECT_EQ(0, child.runChunk("c"));
        child.close();
        EXPECT_EQ(nullptr, child.getState());
        EXPECT_EQ(0u, child.getChunkList().used());
    }
    // The thread stays on the parent's stack until the child is closed, which keeps the garbage
    // collector from taking it while the child uses it.
    lua_pop(parent.api.getState(), 1);
    EXPECT_EQ(5, parent.global("shared")); // same globals, parent still open
    EXPECT_EQ(0u, parent.api.doString("x = 1"));
}

} // namespace

namespace {

TEST(LuaApi, DoFileRunsAScriptFromDisk) {
    Tavrin::Test::ScratchDirectory directory;
    const auto file = directory.write("script.lua", {'v', ' ', '=', ' ', '4'});
    Api lua;
    EXPECT_EQ(0u, lua.api.doFile(file.string()));
    EXPECT_EQ(4, lua.global("v"));
    EXPECT_EQ(1u, lua.api.doFile((directory.path() / "missing.lua").string()));
}

TEST(LuaApi, ACoroutineErrorReachesTheHandlerWithTheCoroutinesTraceback) {
    ScriptErrorRecorder recorder;
    Api lua;
    ASSERT_EQ(0u, lua.api.doString("function story() coroutine.yield(1) local t = nil return t.x end"));
    lua_State* thread = lua_newthread(lua.api.getState());
    lua_getglobal(thread, "story");
    EXPECT_EQ(LUA_YIELD, Fenmoor::resumeThread(thread, 0));
    // Drops the 1 that the yield handed out, so the second resume starts with an empty stack and
    // no arguments. It then fails at t.x, as t is nil.
    lua_settop(thread, 0);
    EXPECT_EQ(LUA_ERRRUN, Fenmoor::resumeThread(thread, 0));
    ASSERT_EQ(1u, recorder.errors().size());
    EXPECT_NE(std::string::npos, recorder.errors()[0].message.find("attempt to index local 't'"));
    // story has a frame on the coroutine's stack and none on the main state's, so this text shows
    // whose traceback was taken.
    EXPECT_NE(std::string::npos, recorder.errors()[0].traceback.find("in function <[string"))
        << recorder.errors()[0].traceback;
}

} // namespace

namespace {

TEST(LuaApi, AnErrorOutsideEveryProtectedCallReachesTheFatalHandler) {
    // In this style the child starts the test program anew and runs this test up to the
    // EXPECT_EXIT statement, instead of going on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Api lua;
            lua_pushstring(lua.api.getState(), "escaped every protected call");
            lua_error(lua.api.getState());
        },
        ::testing::ExitedWithCode(1), "escaped every protected call");
}

// The fatal handler wrote its text, and the message box (which also writes what it shows) wrote
// it again under its caption: every script error, traceback and all, came out twice.
TEST(LuaApi, TheFatalHandlerWritesTheErrorOnceOnStderr) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string path = ::testing::TempDir() + "fatal-script-error-stderr.txt";
    std::remove(path.c_str());
    // The child sends its stderr to a file, where the matches can be counted after it has ended.
    // The pattern is empty because the text no longer reaches the death test.
    EXPECT_EXIT(
        {
            if (std::freopen(path.c_str(), "w", stderr) == nullptr) {
                // Differs from the expected 1, so a failed redirection cannot pass for the fatal
                // handler's exit.
                std::_Exit(3);
            }
            Api lua;
            lua_State* L = lua.api.getState();
            const char* source = "error('written once')";
            luaL_loadbuffer(L, source, std::strlen(source), "Script/Once.lua");
            Fenmoor::protectedCall(L, 0, 0);
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream file(path);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // The chunk was loaded under a name of its own. Named after its source, it would bring the
    // words "written once" into the traceback and raise the count.
    size_t count = 0;
    for (size_t at = written.find("written once"); at != std::string::npos;
         at = written.find("written once", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 1u) << written;
    // The single match must not come from a traceback that was left out.
    EXPECT_NE(written.find("stack traceback:"), std::string::npos) << written;
}

} // namespace
