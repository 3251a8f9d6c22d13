#pragma once

#include "game/core/script/LuaStringCache.h"

#include <lua5.1/lua.hpp>

#include <cstddef>

namespace Fenmoor {

// Pushes table[key] for the table at `tableIndex` (a stack index or LUA_GLOBALSINDEX) exactly as
// a plain index would, without letting a script error escape. The table is read raw first: a
// value found there is what a plain index gives, and a table without a metatable has nothing
// more to say. Otherwise `__index` is looked up raw in the metatable as Lua does: a table there is followed
// the same way, a function is called in protected mode with (table, key), and anything else goes through a
// protected plain index; an error goes to the script error handler (and nil is pushed). Returns false when
// the value is not a table or the read failed (nil is pushed in both cases).
bool getFieldProtected(lua_State* L, int tableIndex, const char* key);

// The same with the key's length known and the traceback handler already on the stack at the
// absolute index `handlerIndex`, for callers that read many fields in a row.
bool getFieldProtected(lua_State* L, int tableIndex, const char* key, size_t length, int handlerIndex);

// One step of a walk along a path: pushes table[key] for the table at the absolute index
// `tableIndex` (or LUA_GLOBALSINDEX), which the caller knows to be a table, the same way, with
// the key and the metatable field names pushed through `names`. Returns the type of the value
// pushed, or LUA_TNONE when the read failed (nil is pushed).
int readPathField(lua_State* L, int tableIndex, const char* key, size_t length, int handlerIndex,
                  const LuaNames& names);

} // namespace Fenmoor
