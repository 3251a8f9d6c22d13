/*
 * Drives a script controller from outside: a script is put into a test archive, loaded and run,
 * then its functions are called by name or by a path of table fields, and results, reported errors
 * and the height of the Lua stack are compared. Loading comes before running and running before
 * calling, and a controller that holds a state refuses another load until it is terminated or its
 * run fails. Further cases cover tables added by C++ commands, value conversion, error reports
 * that end the process, and calls from several threads.
 */
#include "game/core/script/ScriptController.h"
#include "game/core/script/RunningScript.h"
#include "game/core/script/ScriptCommandRegistry.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Fenmoor::CScriptController;
using Fenmoor::CScriptValue;
using Fenmoor::ScriptValueType;
using Fenmoor::Test::ScriptErrorRecorder;
using Fenmoor::Test::TestArchive;
using Fenmoor::Test::TestReaderProvider;

// Chunk buffer size passed to load. It is far above the size of these scripts, so only a case that
// passes its own figure can run short.
constexpr uint32_t kCapacity = 64 * 1024;

// Gives each case a fresh archive, provider and controller. Command factories are not part of
// that: they are shared by the whole process, so a case that sets them has to clear them again.
class ScriptControllerTest : public ::testing::Test {
protected:
    // Loads and runs the script as "Script/Test.lua".
    void start(const std::string& script) {
        // The archive entry ends in .lcd while load is given the path without it; the controller
        // adds the suffix itself.
        archive->put(u"Script/Test.lua.lcd", script);
        ASSERT_TRUE(controller.load(u"Script/Test.lua", kCapacity));
        ASSERT_TRUE(controller.run());
    }
    // Reads a global as a number and leaves the stack as it was. A missing or non-numeric global
    // reads as 0, so comparing with 0 would not prove that it exists.
    double global(const char* name) {
        lua_State* L = controller.getLuaState();
        lua_getglobal(L, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    // The order of these three matters: members are initialised as declared, and each is built
    // from the one before it.
    std::shared_ptr<TestArchive> archive = std::make_shared<TestArchive>();
    std::shared_ptr<TestReaderProvider> provider = std::make_shared<TestReaderProvider>(archive);
    CScriptController controller{provider};
};

TEST_F(ScriptControllerTest, LoadNamesTheModuleAfterThePathAndRefusesASecondLoad) {
    EXPECT_EQ("__main__", controller.getModuleName());
    start("loaded = 1");
    EXPECT_EQ("Script/Test.lua", controller.getModuleName());
    EXPECT_EQ(u"Script/Test.lua.lcd", controller.getScriptPath());
    EXPECT_EQ(1, global("loaded"));

    archive->put(u"Other.lua.lcd", "other = 1");
    // The refused load must leave the running script alone, so the state pointer and the module
    // name are compared with those from before.
    lua_State* before = controller.getLuaState();
    EXPECT_FALSE(controller.load(u"Other.lua", kCapacity));
    EXPECT_EQ(before, controller.getLuaState());
    EXPECT_EQ("Script/Test.lua", controller.getModuleName());
}

TEST_F(ScriptControllerTest, ResultsComeBackLastFirstWithNumbersAsNumbers) {
    start("function three() return 1, 'x', true end\n"
          "function numeric() return '12' end\n"
          "function many() return nil, {}, print, 7 end\n"
          "function echo(a, b) return type(a), a, b end\n"
          "function pointer(p) return p end");

    // The value returned last stands first: 1, 'x', true comes back as true, x, 1. A caller that
    // wants the first return value finds it at the end.
    EXPECT_EQ((std::vector<CScriptValue>{true, "x", 1.0}), controller.callWithoutArguments("three", 3));

    const auto numeric = controller.callWithoutArguments("numeric", 1);
    ASSERT_EQ(1u, numeric.size());
    // The type is checked besides the value, because the script returned the text '12' and it has
    // to arrive as a Number, not as a String.
    EXPECT_EQ(ScriptValueType::Number, numeric[0].getType());
    EXPECT_EQ(12.0, numeric[0].getNumber());

    // Nil, tables and functions are dropped; an integral number is a Number, never an Integer.
    const auto many = controller.callWithoutArguments("many", 4);
    // Four results were asked for and one is left, so the vector can be shorter than the count,
    // and an entry's position does not tell which return value it was.
    ASSERT_EQ(1u, many.size());
    EXPECT_EQ(ScriptValueType::Number, many[0].getType());

    // An Integer argument reaches the script as a number.
    EXPECT_EQ((std::vector<CScriptValue>{"b", 7.0, "number"}),
              controller.call("echo", 3, {CScriptValue(int32_t{7}), CScriptValue(u"b")}));

    int object = 0;
    const auto handle = controller.callWithArgument("pointer", 1, CScriptValue(&object));
    ASSERT_EQ(1u, handle.size());
    EXPECT_EQ(&object, handle[0].getPointer());
}

TEST_F(ScriptControllerTest, MoreResultsThanKeptInlineComeBackLastFirst) {
    start("function six() return 1, 2, 3, 4, 'five', 6 end");
    EXPECT_EQ((std::vector<CScriptValue>{6.0, "five", 4.0, 3.0, 2.0, 1.0}),
              controller.callWithoutArguments("six", 6));
}

TEST_F(ScriptControllerTest, MethodsOfScriptClassesAreFoundThroughTheirIndex) {
    ScriptErrorRecorder recorder;
    start("local Base = {} Base.__index = Base\n"
          "function Base.name() return 'base' end\n"
          "local Enemy = setmetatable({}, Base) Enemy.__index = Enemy\n"
          "function Enemy.attack(n) return n * 2 end\n"
          "slime = setmetatable({}, Enemy)\n"
          "ghost = setmetatable({}, { __index = function(t, k) error('no field ' .. k) end })");
    lua_State* L = controller.getLuaState();
    const int top = lua_gettop(L);
    // slime has no attack of its own: the lookup goes through its metatable to Enemy, and for name
    // one step further to Base. Only the given arguments are passed, without the table as a first
    // one, so attack receives n = 4 and returns 8.
    EXPECT_EQ((std::vector<CScriptValue>{8.0}), controller.callByPath({"slime", "attack"}, 1, {4.0}));
    EXPECT_EQ((std::vector<CScriptValue>{"base"}), controller.callByPath({"slime", "name"}, 1, {}));
    EXPECT_TRUE(recorder.errors().empty());

    // An __index that fails is a script error; nothing is called and the stack is kept.
    EXPECT_TRUE(controller.callByPath({"ghost", "walk"}, 1, {}).empty());
    EXPECT_EQ(top, lua_gettop(L));
    // Exactly one report: the failure of the __index function itself. Going on to call the value
    // that was never found would have added a second.
    ASSERT_EQ(1u, recorder.errors().size());
    EXPECT_NE(std::string::npos, recorder.errors()[0].message.find("no field walk"));
}

TEST_F(ScriptControllerTest, ATableResultGivesNothingAndLeavesTheStackBalanced) {
    start("function table() return {1, 2} end");
    lua_State* L = controller.getLuaState();
    // Stands for something the caller still has on the stack. A call that pops one value too many
    // or too few would show in the height or in this text.
    lua_pushstring(L, "caller's value");
    const int top = lua_gettop(L);
    EXPECT_TRUE(controller.callWithoutArguments("table", 1).empty());
    EXPECT_EQ(top, lua_gettop(L));
    EXPECT_STREQ("caller's value", lua_tostring(L, -1));
}

TEST_F(ScriptControllerTest, AMissingPathElementCallsNothingAndKeepsTheCallersStack) {
    start("calls = 0\n"
          "Menu = { Item = { open = function(n) calls = calls + n return 'opened' end }, Leaf = 5 }\n"
          "Menu.Other = {}");
    lua_State* L = controller.getLuaState();
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    const int top = lua_gettop(L);

    EXPECT_EQ((std::vector<CScriptValue>{"opened"}),
              controller.callByPath({"Menu", "Item", "open"}, 1, {CScriptValue(int32_t{3})}));
    EXPECT_EQ(3, global("calls"));

    // On each of these paths a step before the last name yields something that is not a table, so
    // the walk ends without a call. In the last one Menu.Item.open is found, but it is a function
    // and "deeper" cannot be looked up in it.
    const std::vector<std::vector<std::string_view>> missing = {
        {"Menu", "Missing", "open"},    // missing middle element
        {"Menu", "Other", "x", "open"}, // missing deeper down
        {"Menu", "Leaf", "open"},       // a number where a table should be
        {"Nothing", "Item", "open"},    {"Menu", "Item", "open", "deeper"},
    };
    const CScriptValue one[] = {CScriptValue(int32_t{1})};
    for (const auto& path : missing) {
        EXPECT_TRUE(controller.callByPath(path, 1, one).empty());
        EXPECT_EQ(top, lua_gettop(L));
        EXPECT_EQ(2, lua_tonumber(L, -1));
    }
    // Only the good call with n = 3 has added to the counter. Had a broken path still reached
    // open, its argument 1 would have raised the total to 4 or more.
    EXPECT_EQ(3, global("calls"));
    EXPECT_TRUE(controller.callByPath({}, 1, {}).empty());
}

// A callback the script may leave out is skipped without a word; a function the game requires
// and does not find is a script error. Both walk through script classes alike.
TEST_F(ScriptControllerTest, AnOptionalCallbackIsSkippedUnlessItIsAFunction) {
    start("calls = 0\n"
          "local Class = {} Class.__index = Class\n"
          "function Class.onTurn(n) calls = calls + n return 'turned', n end\n"
          "Actor = setmetatable({ Event = {}, notAFunction = 7 }, Class)");
    lua_State* L = controller.getLuaState();
    const int top = lua_gettop(L);
    {
        ScriptErrorRecorder recorder;
        // onTurn is found in Class through the metatable of Actor. It returns 'turned' and then n,
        // so the reversed order puts 2.0 before the text.
        EXPECT_EQ((std::vector<CScriptValue>{2.0, "turned"}),
                  controller.callIfDefined({"Actor", "onTurn"}, 2, {CScriptValue(int32_t{2})}));
        EXPECT_EQ(2, global("calls"));
        // A missing function, a value that is no function, a missing table on the way.
        EXPECT_TRUE(
            controller.callIfDefined({"Actor", "Event", "onDead"}, 1, {CScriptValue(int32_t{1})}).empty());
        EXPECT_TRUE(controller.callIfDefined({"Actor", "notAFunction"}, 1, {}).empty());
        EXPECT_TRUE(controller.callIfDefined({"Actor", "Missing", "onDead"}, 1, {}).empty());
        EXPECT_EQ(top, lua_gettop(L));
        EXPECT_TRUE(recorder.errors().empty());
        EXPECT_EQ(2, global("calls"));
    }
    {
        ScriptErrorRecorder recorder;
        // Actor.Event exists and only the last name is missing, so callByPath goes on to call nil
        // and that is the error. A gap earlier in the path gives an empty result without an error,
        // even for callByPath.
        EXPECT_TRUE(controller.callByPath({"Actor", "Event", "onDead"}, 1, {}).empty());
        EXPECT_EQ(top, lua_gettop(L));
        ASSERT_EQ(1u, recorder.errors().size());
        EXPECT_NE(std::string::npos, recorder.errors()[0].message.find("attempt to call"));
    }
}

// An error inside the called function reaches the handler with the function's own line, and
// the caller's stack is left as it was.
TEST_F(ScriptControllerTest, AnErrorInACalledFunctionIsReportedWithItsPlace) {
    start("Game = { Action = { updateAction = function(dt) error('broken at ' .. dt) end } }");
    lua_State* L = controller.getLuaState();
    lua_pushstring(L, "caller's value");
    const int top = lua_gettop(L);
    ScriptErrorRecorder recorder;
    // callIfDefined is silent about a function that is not there, not about one that fails.
    // updateAction is found and called, so its error is reported like that of any other call.
    EXPECT_TRUE(controller.callIfDefined({"Game", "Action", "updateAction"}, 1, {0.5}).empty());
    EXPECT_EQ(top, lua_gettop(L));
    EXPECT_STREQ("caller's value", lua_tostring(L, -1));
    ASSERT_EQ(1u, recorder.errors().size());
    EXPECT_NE(std::string::npos, recorder.errors()[0].message.find("Script/Test.lua\"]:1: broken at 0.5"))
        << recorder.errors()[0].message;
}

TEST_F(ScriptControllerTest, CallsIntoTheSameControllerFromAScriptDoNotBlock) {
    start("function inner() return 5 end\n"
          "function outer() return callBack() + 1 end");
    // The lambda captures nothing, so that it can serve as a plain Lua C function, and reaches the
    // controller through this static. The assignment is separate because a static's initialiser
    // runs only once per process.
    static CScriptController* self = nullptr;
    self = &controller;
    // This runs while the call to outer is still in progress and enters the same controller again
    // on the same thread. A lock that one thread cannot take twice would hang here.
    controller.getLuaApi()->registerFunction("callBack", [](lua_State* L) {
        const auto results = self->callWithoutArguments("inner", 1);
        lua_pushnumber(L, results.empty() ? -1 : results[0].getNumber());
        return 1;
    });
    // inner gives 5 and outer adds 1. An empty inner result would have become -1 and shown here as
    // 0.
    EXPECT_EQ((std::vector<CScriptValue>{6.0}), controller.callWithoutArguments("outer", 1));
}

// A shutdown that finds a thread that does not end names the script it is inside: each call
// records the controller's script on its thread for as long as it runs, the innermost of
// nested calls, and nothing once it has returned.
TEST_F(ScriptControllerTest, AThreadInsideACallIsListedWithTheScriptItRuns) {
    start("function wait() hold() end");
    archive->put(u"Script/Inner.lua.lcd", "function wait() hold() end");
    // A second controller with its own state lets one thread be inside two scripts at once: wait
    // in Test.lua calls hold, that calls wait in Inner.lua, and the hold registered there keeps
    // the thread waiting.
    CScriptController inner(provider);
    ASSERT_TRUE(inner.load(u"Script/Inner.lua", kCapacity));
    ASSERT_TRUE(inner.run());
    static std::atomic<bool> holding{false};
    static std::atomic<bool> released{false};
    static CScriptController* nested = nullptr;
    nested = &inner;
    // Static initialisers run once per process, so a repeated run of this case would otherwise
    // start with both flags still true and not wait at all.
    holding = false;
    released = false;
    inner.getLuaApi()->registerFunction("hold", [](lua_State*) {
        holding = true;
        while (!released) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 0;
    });
    controller.getLuaApi()->registerFunction("hold", [](lua_State*) {
        nested->callWithoutArguments("wait", 0);
        return 0;
    });
    const std::vector<std::string> before = Fenmoor::getRunningScripts();
    std::thread caller([&] { controller.callWithoutArguments("wait", 0); });
    // Once the flag is set, both the outer and the nested call have been entered. Reading the list
    // earlier could find it empty or with the outer script in it.
    while (!holding) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The list is copied while the thread is held and compared only after the thread has been
    // released and joined, so a failed check cannot leave it waiting.
    std::vector<std::string> during = Fenmoor::getRunningScripts();
    released = true;
    caller.join();
    EXPECT_TRUE(before.empty());
    EXPECT_EQ(during, std::vector<std::string>{"Script/Inner.lua"});
    EXPECT_TRUE(Fenmoor::getRunningScripts().empty());
}

TEST_F(ScriptControllerTest, GetterNamedAndDiscardingCalls) {
    start("count = 0\n"
          "function name() return 'fenmoor' end\n"
          "function flag() return false end\n"
          "function nothing() end\n"
          "function bump() count = count + 1 return 1, 2 end");
    EXPECT_EQ(CScriptValue("fenmoor"), controller.callGetter("name"));
    EXPECT_EQ(CScriptValue(false), controller.callGetter("flag"));
    // The function returns no value at all, yet the getter must return something; it gives nil.
    EXPECT_TRUE(controller.callGetter("nothing").isNil());

    lua_State* L = controller.getLuaState();
    const int top = lua_gettop(L);
    // bump returns two values that this call and the next do not want. The comparison of the stack
    // height at the end shows that they were dropped.
    controller.callAndDiscard("bump");
    EXPECT_TRUE(controller.callNamedFunction("bump"));
    // A name that does not exist gives true as well, so the result does not tell whether a
    // function was run; the count of 2 comes from the other two calls.
    EXPECT_TRUE(controller.callNamedFunction("noSuchFunction"));
    EXPECT_EQ(2, global("count"));
    EXPECT_EQ(top, lua_gettop(L));
}

TEST_F(ScriptControllerTest, AScriptErrorInACallReachesTheHandlerAndTheCallReturnsNothing) {
    ScriptErrorRecorder recorder;
    start("function fail() local t = nil return t.field end");
    lua_State* L = controller.getLuaState();
    const int top = lua_gettop(L);
    // fail breaks while it runs, and undefined is nil before anything runs. Both end alike: an
    // empty result, one report and an unchanged stack.
    EXPECT_TRUE(controller.callWithoutArguments("fail", 2).empty());
    EXPECT_TRUE(controller.callWithoutArguments("undefined", 1).empty());
    EXPECT_EQ(top, lua_gettop(L));
    ASSERT_EQ(2u, recorder.errors().size());
    EXPECT_NE(std::string::npos, recorder.errors()[0].message.find("attempt to index local 't'"));
    // The traceback names the function that failed. It therefore has to be taken inside the
    // protected call's error function, because the failed frames are gone once the protected call
    // returns.
    EXPECT_NE(std::string::npos,
              recorder.errors()[0].traceback.find("in function <[string \"Script/Test.lua\"]:1>"))
        << recorder.errors()[0].traceback;
    EXPECT_NE(std::string::npos, recorder.errors()[1].message.find("attempt to call a nil value"));
}

TEST_F(ScriptControllerTest, RunFailuresTerminate) {
    ScriptErrorRecorder recorder;
    archive->put(u"Broken.lua.lcd", "function (");
    // Loading succeeds although the text is not valid Lua; the syntax error only shows in run. A
    // true from load says nothing about the script's grammar.
    ASSERT_TRUE(controller.load(u"Broken.lua", kCapacity));
    EXPECT_FALSE(controller.run());
    // A failed run drops the state and the path by itself, which is why Raises.lua can be loaded
    // below without a terminate in between.
    EXPECT_FALSE(controller.hasState());
    EXPECT_TRUE(controller.getScriptPath().empty());
    EXPECT_EQ("Broken.lua", controller.getModuleName()); // kept after terminate
    EXPECT_FALSE(controller.run());

    archive->put(u"Raises.lua.lcd", "error('at start')");
    ASSERT_TRUE(controller.load(u"Raises.lua", kCapacity));
    EXPECT_FALSE(controller.run());
    EXPECT_FALSE(controller.hasState());
    // Two scripts failed but only one report was recorded, so a false from run does not always
    // come with a call of the error handler.
    EXPECT_EQ(1u, recorder.errors().size());
}

TEST_F(ScriptControllerTest, APrecompiledChunkLoadsLikeSource) {
    lua_State* compiler = luaL_newstate();
    ASSERT_EQ(0, luaL_loadstring(compiler, "compiled = 'yes'"));
    std::string bytes;
    // lua_dump hands the chunk over in pieces, so the writer appends each one. Returning 0 tells
    // it to go on; another value would stop the dump.
    lua_dump(
        compiler,
        [](lua_State*, const void* data, size_t size, void* out) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
            return 0;
        },
        &bytes);
    lua_close(compiler);
    // A precompiled chunk is told from source by its first byte. Checking it here keeps the case
    // from passing on a text. The chunk can contain zero bytes, so it travels as a std::string
    // with its length and not as a C string.
    ASSERT_EQ(LUA_SIGNATURE[0], bytes[0]);
    start(bytes);
    lua_getglobal(controller.getLuaState(), "compiled");
    EXPECT_STREQ("yes", lua_tostring(controller.getLuaState(), -1));
    lua_pop(controller.getLuaState(), 1);
}

TEST_F(ScriptControllerTest, LoadFailuresLeaveTheControllerEmpty) {
    EXPECT_FALSE(controller.load(u"Missing.lua", kCapacity));
    EXPECT_FALSE(controller.hasState());

    archive->put(u"Big.lua.lcd", std::string(100, ' '));
    // A script of 100 bytes is refused with a buffer of 99 and accepted with 100, so an exact fit
    // is enough.
    EXPECT_FALSE(controller.load(u"Big.lua", 99)); // the main chunk does not fit its buffer
    EXPECT_FALSE(controller.hasState());
    EXPECT_TRUE(controller.load(u"Big.lua", 100));
    // The load just above left a state behind, and the next load would be refused while it exists.
    controller.terminate();

    archive->put(u"Empty.lua.lcd", "");
    // An empty entry is a valid script that does nothing, unlike an entry that is missing.
    EXPECT_TRUE(controller.load(u"Empty.lua", 16));
    EXPECT_TRUE(controller.run());
    controller.terminate();

    // An empty path is looked up as ".lcd" like any name; missing, the failure says that no
    // script was named.
    EXPECT_FALSE(controller.load(u"", kCapacity));
    EXPECT_EQ(controller.getFailure(), "no script is named (\".lcd\": no archive holds it)");
    EXPECT_FALSE(controller.hasState());
    archive->put(u".lcd", "stray = 1");
    ASSERT_TRUE(controller.load(u"", kCapacity));
    ASSERT_TRUE(controller.run());
    lua_getglobal(controller.getLuaState(), "stray");
    EXPECT_EQ(lua_tointeger(controller.getLuaState(), -1), 1);
    lua_pop(controller.getLuaState(), 1);
}

TEST_F(ScriptControllerTest, LoadAsksAgainWhenItsReaderWasTaken) {
    // With 2 here the third request is the first to give a usable reader, hence the 3 handed out
    // below.
    auto busy = std::make_shared<TestReaderProvider>(archive, 2);
    CScriptController other(busy);
    archive->put(u"Busy.lua.lcd", "ok = 1");
    EXPECT_TRUE(other.load(u"Busy.lua", kCapacity));
    EXPECT_EQ(3, busy->handedOut());

    // 1000 taken readers outlast the attempts, so load gives up after kReaderAttempts instead of
    // asking forever. The two halves of this case need that constant to be at least 3 and at most
    // 1000.
    auto alwaysBusy = std::make_shared<TestReaderProvider>(archive, 1000);
    CScriptController starved(alwaysBusy);
    EXPECT_FALSE(starved.load(u"Busy.lua", kCapacity));
    EXPECT_EQ(CScriptController::kReaderAttempts, alwaysBusy->handedOut());
}

TEST_F(ScriptControllerTest, TerminateAllowsANewLoadAndCutsTheWrapperOffItsBuffer) {
    start("a = 1");
    // Holding this pointer keeps the wrapper alive past terminate. The capacity of 0 then shows
    // that its chunk list no longer offers the buffer to anyone who still has the wrapper.
    std::shared_ptr<Fenmoor::CLuaApi> kept = controller.getLuaApi();
    controller.terminate();
    EXPECT_EQ(nullptr, controller.getLuaState());
    EXPECT_EQ(0u, kept->getChunkList().capacity());
    // Without a state, calls give nothing and commands are refused, so callers need not ask for a
    // state first.
    EXPECT_TRUE(controller.callWithoutArguments("anything", 1).empty());
    EXPECT_FALSE(controller.addCommand(nullptr));
    start("b = 2");
    EXPECT_EQ(2, global("b"));
}

TEST_F(ScriptControllerTest, ManyDifferentNamesEachReachTheirOwnFunction) {
    // More names than the controller keeps as Lua strings, some sharing a slot there, and names
    // too long to be kept.
    start("Calls = {}\n"
          "for i = 1, 100 do\n"
          "  Calls['f' .. i] = function() return i end\n"
          "  Calls[string.rep('long', 8) .. i] = function() return -i end\n"
          "end");
    // The second pass asks for every name again after the others have been through the slots, so a
    // name pushed out must still reach its own function. Mixing names up would show in the number:
    // f7 gives 7, the long name ending in 7 gives -7.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 1; i <= 100; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ((std::vector<CScriptValue>{double(i)}),
                      controller.callByPath({"Calls", "f" + n}, 1, {}));
            // Builds the key that string.rep('long', 8) .. i makes in the script: 32 characters
            // and the number, so 33 characters for i = 1.
            std::string longName;
            for (int k = 0; k < 8; ++k) {
                longName += "long";
            }
            EXPECT_EQ((std::vector<CScriptValue>{double(-i)}),
                      controller.callByPath({"Calls", longName + n}, 1, {}));
        }
    }
}

TEST_F(ScriptControllerTest, NamesCalledBeforeATerminateAreFoundInTheNextState) {
    start("Menu = { open = function() return 'first' end }");
    EXPECT_EQ((std::vector<CScriptValue>{"first"}), controller.callByPath({"Menu", "open"}, 1, {}));
    controller.terminate();
    start("Menu = { open = function() return 'second' end }");
    // A string kept for the first state means nothing in the second. The name has to be looked up
    // afresh, and the text 'second' shows that the old function was not kept either.
    EXPECT_EQ((std::vector<CScriptValue>{"second"}), controller.callByPath({"Menu", "open"}, 1, {}));
}

// The first call of a name caches it; later calls of cached names read the path with raw reads
// wherever nothing on the way can fail. Each path must read the same on every call, whatever
// stands along it.
TEST_F(ScriptControllerTest, APathCalledAgainReadsAsTheFirstTime) {
    // echo returns its argument, so a path that reaches it gives back the 7 passed in. looping is
    // its own metatable and its own __index, so a missing name goes round until Lua stops it with
    // an error. The loop builds 40 classes on top of the first, which puts deepMethod 41 __index
    // steps away from deep.
    start("local function echo(n) return n end\n"
          "local Base = { baseOnly = echo } Base.__index = Base\n"
          "local Class = setmetatable({ method = echo }, Base) Class.__index = Class\n"
          "Plain = { Inner = { f = echo }, leaf = 5, text = 'abc' }\n"
          "instance = setmetatable({ own = echo }, Class)\n"
          "viaFunction = setmetatable({}, { __index = function(t, k) return echo end })\n"
          "failing = setmetatable({}, { __index = function() error('index failed') end })\n"
          "viaString = setmetatable({}, { __index = 'text' })\n"
          "looping = {} looping.__index = looping setmetatable(looping, looping)\n"
          "local top = { deepMethod = echo } top.__index = top\n"
          "for i = 1, 40 do local next = setmetatable({}, top) next.__index = next top = next end\n"
          "deep = setmetatable({}, top)");
    struct Case {
        const char* what;
        std::vector<std::string_view> path;
        std::vector<CScriptValue> results;
        const char* error; // null: none
    };
    // Two rows need a closer look. viaString finds len through the text's own metatable, and
    // string.len turns the 7 into "7", hence the result 1. Plain.text.len gives nothing although
    // Lua could index the text 'abc' in the same way, because the walk along a path goes on only
    // through tables.
    const std::vector<Case> cases = {
        {"plain tables", {"Plain", "Inner", "f"}, {7.0}, nullptr},
        {"own field of an instance", {"instance", "own"}, {7.0}, nullptr},
        {"class method", {"instance", "method"}, {7.0}, nullptr},
        {"base class method", {"instance", "baseOnly"}, {7.0}, nullptr},
        {"class chain longer than a walk outside protection takes", {"deep", "deepMethod"}, {7.0}, nullptr},
        {"__index function", {"viaFunction", "anything"}, {7.0}, nullptr},
        {"__index through a text", {"viaString", "len"}, {1.0}, nullptr},
        {"number on the way", {"Plain", "leaf", "f"}, {}, nullptr},
        {"text on the way", {"Plain", "text", "len"}, {}, nullptr},
        {"missing on the way", {"Plain", "missing", "f"}, {}, nullptr},
        {"__index function that fails", {"failing", "x"}, {}, "index failed"},
        {"__index loop", {"looping", "none"}, {}, "loop in gettable"},
        {"missing method", {"instance", "none"}, {}, "attempt to call"},
        {"number at the end", {"Plain", "leaf"}, {}, "attempt to call"},
    };
    lua_State* L = controller.getLuaState();
    lua_pushstring(L, "caller's value");
    const int top = lua_gettop(L);
    const CScriptValue seven[] = {7.0};
    for (const Case& c : cases) {
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(std::string(c.what) + ", call " + std::to_string(round));
            // A new recorder for each round, so that one error is expected every time and an error
            // missing in the second round cannot be hidden by the first.
            ScriptErrorRecorder recorder;
            EXPECT_EQ(c.results, controller.callByPath(c.path, 1, seven));
            EXPECT_EQ(top, lua_gettop(L));
            EXPECT_STREQ("caller's value", lua_tostring(L, -1));
            if (c.error == nullptr) {
                EXPECT_TRUE(recorder.errors().empty());
            } else {
                ASSERT_EQ(1u, recorder.errors().size());
                EXPECT_NE(std::string::npos, recorder.errors()[0].message.find(c.error))
                    << recorder.errors()[0].message;
            }
        }
    }
    // Optional callbacks through the same shapes, and a text argument (pushed in protected mode).
    ScriptErrorRecorder recorder;
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("call " + std::to_string(round));
        EXPECT_EQ((std::vector<CScriptValue>{7.0}),
                  controller.callIfDefined({"instance", "baseOnly"}, 1, {7.0}));
        EXPECT_TRUE(controller.callIfDefined({"instance", "none"}, 1, {7.0}).empty());
        EXPECT_TRUE(controller.callIfDefined({"Plain", "leaf"}, 1, {7.0}).empty());
        EXPECT_TRUE(controller.callIfDefined({"Plain", "text", "len"}, 1, {7.0}).empty());
        EXPECT_EQ((std::vector<CScriptValue>{"word"}),
                  controller.callByPath({"instance", "method"}, 1, {"word"}));
        EXPECT_EQ(top, lua_gettop(L));
    }
    // Still empty after both rounds: instance.none and Plain.leaf were errors under callByPath
    // above, and callIfDefined passes over them in silence.
    EXPECT_TRUE(recorder.errors().empty());
}

// Records the order of the binding steps and can refuse either.
class RecordingCommand : public Fenmoor::IScriptCommand {
public:
    RecordingCommand(std::vector<std::string>& log, std::string name, bool bind = true, bool registers = true)
        : m_log(log), m_name(std::move(name)), m_bind(bind), m_register(registers) {}
    ~RecordingCommand() override { m_log.push_back(m_name + ".destroyed"); }
    bool bindState(lua_State* L) override {
        m_log.push_back(m_name + ".bind");
        m_state = L;
        return m_bind;
    }
    bool registerTable(CScriptController* controller) override {
        m_log.push_back(m_name + ".register");
        // The pair of nulls ends the array, since a luaL_Reg list carries no count.
        static const luaL_Reg functions[] = {{"answer",
                                              [](lua_State* L) {
                                                  lua_pushnumber(L, 42);
                                                  return 1;
                                              }},
                                             {nullptr, nullptr}};
        Fenmoor::registerGlobalTable(controller->getLuaState(), m_name.c_str(), functions);
        // The global has been set before the answer is given, so a refusal at this point comes
        // from a command whose table already exists.
        return m_register;
    }
    // The state handed to bindState, kept only to be compared with the controller's; it is not
    // owned.
    lua_State* m_state = nullptr;

private:
    // Written to from the destructor, so it must outlive the command. The controller is a fixture
    // member and lives longer than a case's local log, which is why the cases that use this class
    // terminate the controller before they end.
    std::vector<std::string>& m_log;
    std::string m_name;
    bool m_bind;
    bool m_register;
};

TEST_F(ScriptControllerTest, CommandsBindThenRegisterAndAreKeptOnlyOnSuccess) {
    std::vector<std::string> log;
    // Makes the command that a new state gets ahead of the others. It is set for the class, not
    // for this controller, and refers to the local log, so it is taken off again as soon as the
    // state exists.
    CScriptController::setFirstCommandFactory(
        [&log] { return std::make_shared<RecordingCommand>(log, "Lua"); });
    start("");
    CScriptController::setFirstCommandFactory(nullptr);

    // Refused says no to binding, so its registerTable is not called; Failed binds and then says
    // no to registering. Both are released at once, which puts their destroyed entries in the log
    // before the next command's bind.
    EXPECT_FALSE(controller.addCommand(std::make_shared<RecordingCommand>(log, "Refused", false)));
    EXPECT_FALSE(controller.addCommand(std::make_shared<RecordingCommand>(log, "Failed", true, false)));
    EXPECT_TRUE(controller.addCommand(std::make_shared<RecordingCommand>(log, "Actor")));
    // Lua from the first factory and Actor, the two that agreed to both steps.
    ASSERT_EQ(2u, controller.getCommands().size());
    EXPECT_EQ(controller.getLuaState(), controller.findCommand<RecordingCommand>()->m_state);
    EXPECT_EQ((std::vector<CScriptValue>{42.0}), controller.callByPath({"Actor", "answer"}, 1, {}));

    controller.terminate();
    EXPECT_EQ((std::vector<std::string>{"Lua.bind", "Lua.register", "Refused.bind", "Refused.destroyed",
                                        "Failed.bind", "Failed.register", "Failed.destroyed", "Actor.bind",
                                        "Actor.register", "Lua.destroyed", "Actor.destroyed"}),
              log);
}

// A state asks for its tables by name; a table not built yet is an empty one, so the order of
// the others and the set-up of the state stay as they will be.
TEST_F(ScriptControllerTest, TablesByNameComeFromTheirFactoriesInOrderAndUnbuiltOnesAreEmpty) {
    std::vector<std::string> log;
    Fenmoor::registerScriptCommandFactory(
        "Actor", [&log] { return std::make_shared<RecordingCommand>(log, "Actor"); });
    // A factory may return null. Item is then treated like Sign, which has no factory at all: both
    // get an empty table.
    Fenmoor::registerScriptCommandFactory("Item", [] { return nullptr; });
    start("");

    EXPECT_TRUE(controller.addCommands({"Sign", "Actor", "Item"}));
    EXPECT_EQ((std::vector<std::string>{"Actor.bind", "Actor.register"}), log);
    // The empty tables have commands of their own, so three names give three entries and Actor
    // stands at index 1, as in the list.
    ASSERT_EQ(3u, controller.getCommands().size());
    EXPECT_NE(nullptr, std::dynamic_pointer_cast<RecordingCommand>(controller.getCommands()[1]));
    lua_State* L = controller.getLuaState();
    for (const char* name : {"Sign", "Item"}) {
        lua_getglobal(L, name);
        EXPECT_TRUE(lua_istable(L, -1)) << name;
        // lua_next takes the previous key from the stack, and nil asks for the first pair. It
        // returns 0 when there is none and has then removed the key.
        lua_pushnil(L);
        EXPECT_EQ(0, lua_next(L, -2)) << name << " is not empty";
        // Clears the table and, had a pair been found, its key and value too, so one failed check
        // does not disturb the next name.
        lua_settop(L, 0);
    }
    EXPECT_EQ((std::vector<CScriptValue>{42.0}), controller.callByPath({"Actor", "answer"}, 1, {}));

    // The first table that cannot be added ends the list.
    Fenmoor::registerScriptCommandFactory(
        "Map", [&log] { return std::make_shared<RecordingCommand>(log, "Map", true, false); });
    // Map binds but does not register, so it is not kept, and Actor after it is not tried. The
    // count stays at 3.
    EXPECT_FALSE(controller.addCommands({"Map", "Actor"}));
    EXPECT_EQ(3u, controller.getCommands().size());
    // The factories are global and refer to this case's local log, so they must be gone before it
    // is.
    Fenmoor::clearScriptCommandFactories();
    EXPECT_FALSE(Fenmoor::hasScriptCommandFactory("Actor"));
    controller.terminate();
}

// The game's contexts add their tables from the one list, in its order.
TEST_F(ScriptControllerTest, AContextAddsItsTablesInTheListsOrder) {
    std::vector<std::string> log;
    for (const Fenmoor::ScriptTableId table :
         Fenmoor::getContextTables(Fenmoor::ScriptContext::ItemMenuLayer)) {
        const std::string name(Fenmoor::getScriptTableName(table));
        // The log is captured by reference because all commands share it; the name is captured by
        // value because the loop's string no longer exists when the factory runs.
        Fenmoor::registerScriptCommandFactory(
            name, [&log, name] { return std::make_shared<RecordingCommand>(log, name); });
    }
    start("");
    EXPECT_TRUE(controller.addCommands(Fenmoor::ScriptContext::ItemMenuLayer));
    std::vector<std::string> registered;
    for (const std::string& line : log) {
        if (line.ends_with(".register")) {
            // Cuts off the 9 characters of ".register", so "Audio.register" becomes "Audio". The
            // bind lines are left out, and only the order of registration is compared.
            registered.push_back(line.substr(0, line.size() - 9));
        }
    }
    EXPECT_EQ(registered,
              (std::vector<std::string>{"GeneralWindow", "Dungeon", "Audio", "InputSystem", "Actor", "Sign",
                                        "Item", "Graphics", "Game", "DamageCalculate"}));
    Fenmoor::clearScriptCommandFactories();
    controller.terminate();
}

TEST(ScriptValue, ConversionsKeepTextsAndLargeIntegers) {
    const CScriptValue japanese(u"名無しの巫女");
    EXPECT_EQ(ScriptValueType::String, japanese.getType());
    EXPECT_EQ("名無しの巫女", japanese.getString());
    EXPECT_EQ(u"名無しの巫女", japanese.toWString());

    EXPECT_EQ(ScriptValueType::Integer, CScriptValue(uint32_t{7}).getType());
    // 0x80000000 is 2147483648, one more than a signed 32-bit integer holds, so the value is kept
    // as a Number, where a double represents it exactly. The 7 above fits and stays an Integer.
    const CScriptValue serial(uint32_t{0x80000000u});
    EXPECT_EQ(ScriptValueType::Number, serial.getType());
    EXPECT_EQ(2147483648.0, serial.getNumber());
    EXPECT_EQ(ScriptValueType::Number, CScriptValue(1.5f).getType());
    // The fraction is cut off towards zero: -3.9 gives -3. Rounding to the nearest would give -4.
    EXPECT_EQ(-3, CScriptValue(-3.9).getInteger());
    EXPECT_TRUE(CScriptValue().isNil());
}

TEST(ScriptErrorHandler, TheDefaultHandlerReportsAndEndsTheProcessWithStatusOne) {
    // In this style the child starts the test program afresh instead of going on from a fork, so
    // it does not inherit the state of locks and threads left by earlier cases.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit with status 0 is reached only if the error handler returns, and the expected status
    // 1 would then be missed. The pattern asks for the message first and the traceback after it,
    // with any lines in between.
    EXPECT_EXIT(
        {
            auto archive = std::make_shared<TestArchive>();
            archive->put(u"Fatal.lua.lcd", "function f() error('fatal script error') end");
            CScriptController controller(std::make_shared<TestReaderProvider>(archive));
            controller.load(u"Fatal.lua", 1024);
            controller.run();
            controller.callWithoutArguments("f", 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "fatal script error(.|\n)*stack traceback:");
}

// Lua's allocations refused from now on; blocks are still given back.
struct RefusingAllocator {
    // The allocator that was in force before. Blocks it gave out have to go back to it, together
    // with its own data pointer.
    lua_Alloc original = nullptr;
    void* data = nullptr;
    // Lua asks for a size of 0 to free a block, and that goes to the original allocator. Any other
    // request, for a new block or for a changed size, gets null, which Lua treats as being out of
    // memory.
    static void* allocate(void* self, void* block, size_t oldSize, size_t newSize) {
        auto* refusing = static_cast<RefusingAllocator*>(self);
        return newSize == 0 ? refusing->original(refusing->data, block, oldSize, 0) : nullptr;
    }
};

// A memory error while the state is set up escapes every protected call; its report named
// nothing ("Script Error: not enough memory"). It names the script and what was being set up.
TEST(ScriptErrorHandler, AMemoryErrorWhileTheStateIsSetUpNamesTheScriptAndTheStep) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The state is created while memory is still given, and the allocator is swapped only
    // afterwards, so the failure falls into adding the table. Sign has no factory here, so
    // addCommands has to make the empty table itself. The parentheses are escaped because the
    // expected text is a regular expression, and it ends with a line break directly after the
    // message.
    EXPECT_EXIT(
        {
            auto archive = std::make_shared<TestArchive>();
            archive->put(u"Script/SetUp.lua.lcd", "");
            CScriptController controller(std::make_shared<TestReaderProvider>(archive));
            controller.load(u"Script/SetUp.lua", 1024);
            lua_State* L = controller.getLuaState();
            RefusingAllocator refusing;
            refusing.original = lua_getallocf(L, &refusing.data);
            lua_setallocf(L, RefusingAllocator::allocate, &refusing);
            controller.addCommands({"Sign"});
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Script Error: Script/SetUp.lua \\(setting up its table Sign\\): not enough memory\n");
}

} // namespace

namespace {

TEST(ScriptControllerThreads, CallsFromTwoThreadsAreSerialisedByTheCallLock) {
    auto archive = std::make_shared<TestArchive>();
    archive->put(u"Counter.lua.lcd", "count = 0\nfunction bump(n) count = count + n return count end");
    CScriptController controller(std::make_shared<TestReaderProvider>(archive));
    ASSERT_TRUE(controller.load(u"Counter.lua", 4096));
    ASSERT_TRUE(controller.run());

    constexpr int kCalls = 2000;
    // Both threads enter the same Lua state, which Lua itself does not guard. Without a lock
    // around each whole call, additions could be lost or the two calls could disturb each other's
    // stack.
    auto work = [&controller] {
        for (int i = 0; i < kCalls; ++i) {
            controller.callWithArgument("bump", 1, CScriptValue(int32_t{1}));
        }
    };
    std::thread first(work);
    std::thread second(work);
    first.join();
    second.join();
    // Two threads with 2000 calls each and this last call make 4001. The call that reads the
    // counter also raises it, hence the + 1.
    EXPECT_EQ((std::vector<CScriptValue>{2.0 * kCalls + 1}),
              controller.callWithArgument("bump", 1, int32_t{1}));
}

} // namespace
