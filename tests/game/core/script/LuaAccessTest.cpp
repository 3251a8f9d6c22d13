/*
 * Checks getFieldProtected, which reads a field as a plain Lua index does, metatables included,
 * but turns an error on the way into a false result and a nil. The fixture opens a fresh Lua state
 * for each test and runs a script that builds the tables. FieldRead takes them case by case
 * through both forms of the call, and the single tests look at the arguments of an __index
 * function, the text of a loop error and a value that is no table.
 */
#include "game/core/script/LuaAccess.h"
#include "game/core/script/ScriptError.h"

#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Fenmoor::getFieldProtected;
using Fenmoor::Test::ScriptErrorRecorder;

// Script classes and the other shapes a field read meets. `seen` records what an __index
// function was called with.
const char* const kTables = R"(
plain = { key = 'plain' }
empty = {}
noIndex = setmetatable({ key = 'own' }, { __tostring = function() return 'x' end })
noIndexMissing = setmetatable({}, {})
local Base = { key = 'base', baseOnly = 'from base' }
Base.__index = Base
local Derived = setmetatable({ key = 'derived' }, Base)
Derived.__index = Derived
instance = setmetatable({}, Derived)
ownField = setmetatable({ key = 'own' }, Derived)
viaFunction = setmetatable({}, { __index = function(t, k) seen = { t, k } return 'computed ' .. k end })
chained = setmetatable({}, { __index = viaFunction })
failing = setmetatable({}, { __index = function() error('index failed') end })
viaString = setmetatable({}, { __index = 'text' })
looping = {}
looping.__index = looping
setmetatable(looping, looping)
)";

struct FieldCase {
    const char* name;
    const char* table;
    const char* key;
    // The value a plain Lua index gives, as text ("nil" for nil).
    const char* expected;
    // A missing key still counts as read: the noIndexMissing case expects nil with true and 0
    // errors, the failing case nil with false and 1.
    bool read;
    int errors;
};

class LuaTables : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        // The libraries have to be open before the tables are built, as the script calls
        // setmetatable. The viaString case also needs them: it finds len through the metatable
        // that the string library gives to strings.
        luaL_openlibs(L);
        ASSERT_EQ(0, luaL_dostring(L, kTables));
    }
    void TearDown() override { lua_close(L); }

    // The value on the top as text, popped.
    std::string popText() {
        // lua_tostring returns a null pointer for nil and for functions, which a std::string must
        // not be built from, so both are named by hand. The text is copied before the pop, after
        // which Lua may collect its own string.
        std::string text = lua_isnil(L, -1)                   ? "nil"
                           : lua_type(L, -1) == LUA_TFUNCTION ? "function"
                                                              : lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    lua_State* L = nullptr;
};

class FieldRead : public LuaTables, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(FieldRead, ReadsAsAPlainIndexDoesAndPushesOneValue) {
    const FieldCase& c = GetParam();
    // Stands for something the caller keeps below the table; the last check finds it unchanged.
    lua_pushstring(L, "caller's value");
    lua_getglobal(L, c.table);
    // An absolute index, because the handler pushed further down would shift a relative one.
    const int tableIndex = lua_gettop(L);

    {
        ScriptErrorRecorder recorder;
        EXPECT_EQ(c.read, getFieldProtected(L, tableIndex, c.key));
        EXPECT_EQ(tableIndex + 1, lua_gettop(L));
        EXPECT_EQ(c.expected, popText());
        EXPECT_EQ(c.errors, static_cast<int>(recorder.errors().size()));
    }
    {
        // The form with the length and a handler already pushed reads the same.
        ScriptErrorRecorder recorder;
        // The handler now lies between the table and the result. With the caller's value at 1 and
        // the table at 2, it is at 3 and the result at 4.
        lua_rawgeti(L, LUA_REGISTRYINDEX, Fenmoor::tracebackHandlerReference(L));
        const int handler = lua_gettop(L);
        EXPECT_EQ(c.read, getFieldProtected(L, tableIndex, c.key, std::strlen(c.key), handler));
        EXPECT_EQ(handler + 1, lua_gettop(L));
        EXPECT_EQ(c.expected, popText());
        EXPECT_EQ(c.errors, static_cast<int>(recorder.errors().size()));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_STREQ("caller's value", lua_tostring(L, -1));
}

// instance has no fields of its own: key is found in Derived, baseOnly one step further in Base.
// looping is its own metatable and its own __index, so the search for a missing key goes round
// until Lua gives up with an error.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FieldRead,
    ::testing::Values(FieldCase{"PlainTable", "plain", "key", "plain", true, 0},
                      FieldCase{"PlainTableMissingKey", "empty", "key", "nil", true, 0},
                      FieldCase{"MetatableWithoutIndex", "noIndex", "key", "own", true, 0},
                      FieldCase{"MetatableWithoutIndexMissingKey", "noIndexMissing", "key", "nil", true, 0},
                      FieldCase{"OwnFieldBeforeTheClass", "ownField", "key", "own", true, 0},
                      FieldCase{"ClassField", "instance", "key", "derived", true, 0},
                      FieldCase{"BaseClassField", "instance", "baseOnly", "from base", true, 0},
                      FieldCase{"MissingInEveryClass", "instance", "none", "nil", true, 0},
                      FieldCase{"IndexFunction", "viaFunction", "name", "computed name", true, 0},
                      FieldCase{"IndexFunctionBehindATable", "chained", "name", "computed name", true, 0},
                      FieldCase{"IndexFunctionThatFails", "failing", "key", "nil", false, 1},
                      FieldCase{"IndexThroughAString", "viaString", "len", "function", true, 0},
                      FieldCase{"IndexLoop", "looping", "none", "nil", false, 1}),
    [](const ::testing::TestParamInfo<FieldCase>& info) { return info.param.name; });

TEST_F(LuaTables, AnIndexFunctionGetsTheTableItWasFoundOnAndTheKey) {
    // chained has the table viaFunction as its __index, so the function runs with viaFunction as
    // t, not chained, and stores what it got in the global seen.
    lua_getglobal(L, "chained");
    ASSERT_TRUE(getFieldProtected(L, -1, "name"));
    // Takes off the result and the table below it.
    lua_pop(L, 2);
    ASSERT_EQ(0, luaL_dostring(L, "assert(seen[1] == viaFunction and seen[2] == 'name')"));
}

TEST_F(LuaTables, ALoopInIndexIsReportedAsLuaReportsIt) {
    ScriptErrorRecorder recorder;
    lua_getglobal(L, "looping");
    EXPECT_FALSE(getFieldProtected(L, -1, "none"));
    lua_pop(L, 2);
    ASSERT_EQ(1u, recorder.errors().size());
    EXPECT_NE(std::string::npos, recorder.errors()[0].message.find("loop in gettable"));
}

TEST_F(LuaTables, AValueThatIsNoTableGivesNil) {
    lua_pushnumber(L, 3);
    // Even a refused read pushes its one value, so the number and the nil make a height of 2.
    EXPECT_FALSE(getFieldProtected(L, -1, "key"));
    EXPECT_TRUE(lua_isnil(L, -1));
    EXPECT_EQ(2, lua_gettop(L));
}

} // namespace
