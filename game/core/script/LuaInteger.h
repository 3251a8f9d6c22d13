#pragma once

#include <lua5.1/lua.hpp>

#include <cstdint>

namespace Fenmoor {

// Rounds to the nearest integer, a half going to the even neighbour (29.6 -> 30, 2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2). The scripts were written against this rounding, so every integer
// read from Lua goes through it.
double roundHalfToEven(double value);

// Whether the value at the index is a number, or a text Lua converts to one, whose value is an
// integer in the signed 32-bit range: 3.0 and "3" are, 2.5, "abc", a table and 2^31 are not,
// -2^31 is.
bool isLuaInteger(lua_State* L, int index);

// Reads the value at the index as a signed 32-bit integer, rounding half to even. A value that
// is not a number (nor a numeric text) reads as 0, NaN as 0; values beyond the 32-bit range
// saturate at its ends. Use this instead of lua_tointeger.
int32_t toLuaInteger(lua_State* L, int index);

// The same conversion for a number already read.
int32_t toInt32HalfEven(double value);

} // namespace Fenmoor
