/*
 * Fills Lua tables from null-terminated function lists. The global and the sub-table variants both
 * create a table, let setTableFunctions fill it and then store it under its name.
 */
#include "game/core/script/ScriptCommand.h"

namespace Fenmoor {

void setTableFunctions(lua_State* L, const ScriptFunctionEntry* functions) {
    if (L == nullptr || functions == nullptr) {
        return;
    }
    for (const ScriptFunctionEntry* entry = functions; entry->name != nullptr; ++entry) {
        lua_pushstring(L, entry->name);
        lua_pushcfunction(L, entry->func);
        // Key and function lie above the table, hence -3; rawset pops both and bypasses any
        // __newindex metamethod.
        lua_rawset(L, -3);
    }
}

void registerGlobalTable(lua_State* L, const char* name, const ScriptFunctionEntry* functions) {
    if (L == nullptr || name == nullptr) {
        return;
    }
    lua_pushstring(L, name);
    lua_createtable(L, 0, 0);
    setTableFunctions(L, functions);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

void registerSubTable(lua_State* L, const char* name, const ScriptFunctionEntry* functions) {
    if (L == nullptr || name == nullptr || !lua_istable(L, -1)) {
        return;
    }
    lua_pushstring(L, name);
    lua_createtable(L, 0, 0);
    // A null list adds nothing, so an empty table is stored.
    setTableFunctions(L, functions);
    lua_rawset(L, -3);
}

} // namespace Fenmoor
