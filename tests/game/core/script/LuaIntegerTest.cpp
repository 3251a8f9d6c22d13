/*
 * Checks which Lua values count as 32-bit integers and how values are read as such. Each row is an
 * expression evaluated by a real state, so that 0/0 or '7' reaches the tested function as a script
 * would produce it, on top of the stack, and is popped before the next row.
 */
#include "game/core/script/LuaInteger.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

#include <string>

namespace {

// Owns the state. A copy would close the same state twice.
struct LuaState {
    LuaState() : L(luaL_newstate()) {}
    ~LuaState() { lua_close(L); }
    lua_State* L;
};

// Pushes the value of a Lua expression.
void pushExpression(lua_State* L, const std::string& expression) {
    ASSERT_EQ(0, luaL_dostring(L, ("return " + expression).c_str()));
}

TEST(LuaInteger, IntegerTestAcceptsIntegralNumbersAndNumericTextsInThe32BitRange) {
    LuaState lua;
    const struct {
        const char* expression;
        bool integral;
    } cases[] = {
        {"3.0", true},    {"'3'", true},         {"2.5", false},       {"'abc'", false},   {"{}", false},
        {"2^31", false},  {"-2^31", true},       {"-2^31 - 1", false}, {"2^31 - 1", true}, {"nil", false},
        {"true", false},  {"0/0", false},        {"1/0", false},       {"' 12 '", true},   {"-0.0", true},
        {"'2.5'", false}, {"2^31 - 0.5", false},
    };
    for (const auto& c : cases) {
        pushExpression(lua.L, c.expression);
        EXPECT_EQ(c.integral, Fenmoor::isLuaInteger(lua.L, -1)) << c.expression;
        lua_pop(lua.L, 1);
    }
}

TEST(LuaInteger, ReadsRoundHalfToEvenAndSaturates) {
    LuaState lua;
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Values beyond the range stop
    // at its limits, and NaN reads as 0 like a value that is no number.
    const struct {
        const char* expression;
        int32_t value;
    } cases[] = {
        {"29.6", 30},        {"2.5", 2},           {"3.5", 4}, {"-2.5", -2},
        {"-3.5", -4},        {"0.5", 0},           {"1.5", 2}, {"-0.4", 0},
        {"'7'", 7},          {"'x'", 0},           {"nil", 0}, {"{}", 0},
        {"2^40", INT32_MAX}, {"-2^40", INT32_MIN}, {"0/0", 0}, {"2147483646.5", 2147483646},
    };
    for (const auto& c : cases) {
        pushExpression(lua.L, c.expression);
        EXPECT_EQ(c.value, Fenmoor::toLuaInteger(lua.L, -1)) << c.expression;
        lua_pop(lua.L, 1);
    }
}

} // namespace
