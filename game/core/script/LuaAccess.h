#pragma once

#include <lua5.1/lua.hpp>

namespace Fenmoor {

// Pushes table[key] for the table at `tableIndex` (a stack index or LUA_GLOBALSINDEX). A table
// without a metatable is read raw, which is what a plain index does; otherwise the read runs
// in protected mode, so an erroring __index goes to the script error handler (and nil is
// pushed) instead of escaping. Returns false when the value is not a table or the read failed
// (nil is pushed in both cases).
bool getFieldProtected(lua_State* L, int tableIndex, const char* key);

} // namespace Fenmoor
