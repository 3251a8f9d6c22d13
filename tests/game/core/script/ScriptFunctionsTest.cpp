/*
 * Exercises script loading, callback threads, argument checks and stack dumps on a live Lua state.
 * Each test gets a fresh fixture with its own archive, buffer and api. A load goes from the
 * archive through a reader to loadScriptChunk, which leaves a function or a message on the stack,
 * and callLuaFunction then runs the function. Callbacks take another path: createCallbackThread
 * holds the function apart from the main stack, pushCallback readies it for callLuaFunction, and
 * releaseCallbackThread ends its life.
 */
#include "game/core/script/ScriptFunctions.h"

#include "ScriptTestSupport.h"
#include "game/core/script/LuaApi.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Fenmoor;
using Fenmoor::Test::ScriptErrorRecorder;
using Fenmoor::Test::TestArchive;

class ScriptFunctionsTest : public ::testing::Test {
protected:
    ScriptFunctionsTest() : buffer(256), api(buffer.data(), 256) { api.create(); }
    lua_State* L() { return api.getState(); }
    // Loads the chunk and calls it for one result.
    std::string loadAndRun(const char* name, uint32_t expectedResult = 1) {
        // A new reader per call sees the latest put(), because put() drops the packed file and the
        // next reader() writes another.
        auto reader = archive->reader();
        ScriptChunkFailure failure = ScriptChunkFailure::None;
        const int top = lua_gettop(L());
        EXPECT_EQ(expectedResult, loadScriptChunk(api, name, *reader, &failure));
        EXPECT_EQ(top + 1, lua_gettop(L())); // exactly one value: the function or the message
        EXPECT_FALSE(reader->isOpen());
        if (expectedResult == 0) {
            // The text is copied before the pop, since Lua may collect a string that is no longer
            // on its stack.
            std::string message = lua_tostring(L(), -1);
            lua_pop(L(), 1);
            return message;
        }
        callLuaFunction(L(), 0, 1);
        // A chunk that returns nothing leaves nil, whose null text must not reach std::string, so
        // it becomes "".
        std::string result = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "";
        lua_pop(L(), 1);
        return result;
    }

    std::shared_ptr<TestArchive> archive = std::make_shared<TestArchive>();
    // Must stay declared before api: members are built in declaration order, and the constructor
    // hands api a pointer into this storage.
    std::vector<uint8_t> buffer;
    CLuaApi api;
};

TEST_F(ScriptFunctionsTest, ASecondLoadOfANameRunsTheFirstStoredBytes) {
    archive->put(u"Script/Lib.lua.lcd", "return 'first'");
    EXPECT_EQ("first", loadAndRun("Script/Lib.lua"));
    const uint32_t used = api.getChunkList().used();

    // The archive now really holds other bytes, so "first" can only come from the chunk stored by
    // the first load. An unchanged used() shows that nothing was stored again.
    archive->put(u"Script/Lib.lua.lcd", "return 'second'");
    EXPECT_EQ("first", loadAndRun("Script/Lib.lua"));
    EXPECT_EQ(used, api.getChunkList().used());
}

TEST_F(ScriptFunctionsTest, FailedLoadsReturnZeroWithAMessage) {
    archive->put(u"Bad.lua.lcd", "return (");
    EXPECT_NE(std::string::npos, loadAndRun("Bad.lua", 0).find("Bad.lua")); // the compiler's message
    EXPECT_NE(std::string::npos, loadAndRun("Missing.lua", 0).find("cannot open"));

    // Three hundred spaces are a valid, empty Lua chunk, so this load can fail only for its size
    // against the 256-byte buffer, not in the compiler.
    archive->put(u"Huge.lua.lcd", std::string(300, ' '));
    EXPECT_NE(std::string::npos, loadAndRun("Huge.lua", 0).find("buffer"));
    EXPECT_EQ(nullptr, api.getChunkList().find("Huge.lua"));

    const std::string longName(128, 'n');
    EXPECT_NE(std::string::npos, loadAndRun(longName.c_str(), 0).find("bad chunk name"));

    // Called directly from here on, because loadAndRun keeps the failure code to itself. Each call
    // leaves its message on the stack, hence the pops.
    auto reader = archive->reader();
    ScriptChunkFailure failure = ScriptChunkFailure::None;
    loadScriptChunk(api, "Missing.lua", *reader, &failure);
    EXPECT_EQ(ScriptChunkFailure::NotFound, failure);
    lua_pop(L(), 1);
    loadScriptChunk(api, "Bad.lua", *reader, &failure);
    EXPECT_EQ(ScriptChunkFailure::Compile, failure);
    lua_pop(L(), 1);
}

TEST_F(ScriptFunctionsTest, CallbackThreadsKeepAFunctionAndItsArgument) {
    ASSERT_EQ(0u, api.doString("function remember(x) last = x end"));
    lua_getglobal(L(), "remember");
    lua_pushstring(L(), "kept");
    // The function now sits at top - 1 and its argument at top. An argument index of -1 stands for
    // no argument.
    const int top = lua_gettop(L());

    EXPECT_EQ(nullptr, createCallbackThread(L(), top + 1, -1)); // function index past the top
    EXPECT_EQ(nullptr, createCallbackThread(L(), 1, top + 1));  // argument index past the top
    EXPECT_EQ(nullptr, createCallbackThread(L(), 0, -1));
    EXPECT_EQ(top, lua_gettop(L()));

    lua_State* withArgument = createCallbackThread(L(), top - 1, top);
    lua_State* withoutArgument = createCallbackThread(L(), top - 1, -1);
    ASSERT_NE(nullptr, withArgument);
    ASSERT_NE(nullptr, withoutArgument);
    EXPECT_EQ(top, lua_gettop(L()));
    // Emptying the stack drops the main state's own references, so a full collection would free
    // any thread that is not anchored elsewhere.
    lua_settop(L(), 0);
    lua_gc(L(), LUA_GCCOLLECT, 0); // the anchors keep both threads

    // pushCallback returns how many arguments it pushed, which is the count callLuaFunction needs:
    // 1 here, 0 for the thread made without an argument.
    EXPECT_EQ(1u, pushCallback(withArgument));
    EXPECT_EQ(0, callLuaFunction(withArgument, 1, 0));
    lua_getglobal(L(), "last");
    EXPECT_STREQ("kept", lua_tostring(L(), -1));
    lua_pop(L(), 1);

    // The missing argument arrives as nil and overwrites the "kept" left by the first call, so a
    // nil in last proves that this call ran too.
    EXPECT_EQ(0u, pushCallback(withoutArgument));
    EXPECT_EQ(0, callLuaFunction(withoutArgument, 0, 0));
    lua_getglobal(L(), "last");
    EXPECT_TRUE(lua_isnil(L(), -1));
    lua_pop(L(), 1);

    releaseCallbackThread(withArgument);
    releaseCallbackThread(withoutArgument);
    // Walks the global table and counts keys that are threads. lua_next needs the previous key on
    // the stack, so the loop pops only the value, and the final call removes the last key itself.
    lua_pushnil(L());
    int anchors = 0;
    while (lua_next(L(), LUA_GLOBALSINDEX) != 0) {
        anchors += lua_type(L(), -2) == LUA_TTHREAD ? 1 : 0;
        lua_pop(L(), 1);
    }
    EXPECT_EQ(0, anchors);
}

TEST_F(ScriptFunctionsTest, AnErrorInACallbackGoesToTheHandler) {
    ScriptErrorRecorder recorder;
    ASSERT_EQ(0u, api.doString("function broken() error('in callback') end"));
    lua_getglobal(L(), "broken");
    lua_State* thread = createCallbackThread(L(), lua_gettop(L()), -1);
    // The thread has its own reference to the function, so the main stack no longer needs one.
    lua_pop(L(), 1);
    pushCallback(thread);
    EXPECT_NE(0, callLuaFunction(thread, 0, 1));
    EXPECT_EQ(3, lua_gettop(thread)); // itself, the function, and a nil for the result
    ASSERT_EQ(1u, recorder.errors().size());
    EXPECT_NE(std::string::npos, recorder.errors()[0].message.find("in callback"));
    releaseCallbackThread(thread);
}

// The traceback handler described a value that is not text and then reported the raw value,
// which gives no text at all: the message came out empty.
TEST_F(ScriptFunctionsTest, ANonTextErrorValueInACallbackIsDescribedByItsType) {
    struct Case {
        const char* raise;
        const char* message;
    };
    // Level 0 in the last case keeps Lua from putting a position in front of the value, so the
    // number 12 arrives as plain "12". The other three values have no text form and are described
    // by their type.
    const Case cases[] = {
        {"error({})", "(error object is a table value)"},
        {"error(nil)", "(error object is a nil value)"},
        {"error(true)", "(error object is a boolean value)"},
        {"error(12, 0)", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raise);
        // A new recorder for each case keeps the count at one error per round.
        ScriptErrorRecorder recorder;
        ASSERT_EQ(0u, api.doString((std::string("function broken() ") + c.raise + " end").c_str()));
        lua_getglobal(L(), "broken");
        lua_State* thread = createCallbackThread(L(), lua_gettop(L()), -1);
        lua_pop(L(), 1);
        pushCallback(thread);
        EXPECT_NE(0, callLuaFunction(thread, 0, 0));
        ASSERT_EQ(1u, recorder.errors().size());
        EXPECT_EQ(c.message, recorder.errors()[0].message);
        EXPECT_EQ(0u, recorder.errors()[0].traceback.find("stack traceback:"));
        releaseCallbackThread(thread);
    }
}

// The boolean is pushed only when all three arguments pass, because a mismatch raises a Lua error
// out of checkArguments.
int checked(lua_State* L) {
    checkArguments(L, {ScriptValueType::Integer, ScriptValueType::String, ScriptValueType::Number});
    lua_pushboolean(L, 1);
    return 1;
}

TEST_F(ScriptFunctionsTest, CheckArgumentsRaisesAReportOfEveryMismatch) {
    api.registerFunction("checked", checked);
    // pcall turns the raised error into a returned message, so doString itself still succeeds.
    ASSERT_EQ(0u, api.doString("function run(...) return pcall(checked, ...) end"));
    // Gives the message of a refused call, or "" for an accepted one: there pcall returns true and
    // then the pushed true, and a boolean is not text.
    const auto report = [this](const char* arguments) {
        const std::string source = std::string("ok, message = run(") + arguments + ")";
        EXPECT_EQ(0u, api.doString(source.c_str()));
        lua_getglobal(L(), "message");
        std::string text = lua_isstring(L(), -1) ? lua_tostring(L(), -1) : "";
        lua_pop(L(), 1);
        return text;
    };
    // The text '3' passes as a number because Lua can convert it.
    EXPECT_EQ("", report("1, 'a', '3'"));
    EXPECT_NE(std::string::npos, report("1, 'a'").find("引数が2個渡されました、3個でなくてはいけません。"));
    // Each argument fails in its own way: 2.5 is not whole, {} is not text and 'x' does not
    // convert. One message must name all three.
    const std::string both = report("2.5, {}, 'x'");
    EXPECT_NE(std::string::npos, both.find("第1引数はinteger型でなければいけません。"));
    EXPECT_NE(std::string::npos, both.find("第2引数はstring型でなければいけません。"));
    EXPECT_NE(std::string::npos, both.find("第3引数はnumber型でなければいけません。"));
    EXPECT_NE(std::string::npos, both.find("Source: "));
}

} // namespace

namespace {

// Reading a value with lua_tostring can change a number in place, so a dump has to leave both the
// count and the types on the stack alone. The fixed indexes 1 and 2 rely on the stack being empty
// at the start.
TEST_F(ScriptFunctionsTest, StackDumpOnlyReadsTheStack) {
    Tavrin::Test::LogCapture log;
    lua_pushboolean(L(), 1);
    lua_pushstring(L(), "text");
    stackDump(L());
    EXPECT_EQ(2, lua_gettop(L()));
    EXPECT_EQ(LUA_TSTRING, lua_type(L(), 2)); // not converted
    EXPECT_TRUE(log.contains("[1] boolean true"));
    EXPECT_TRUE(log.contains("[2] string"));
}

} // namespace
