#include "game/core/script/LuaAccess.h"

#include "game/core/script/ScriptError.h"

namespace Fenmoor {

namespace {
int indexTable(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}
} // namespace

bool getFieldProtected(lua_State* L, int tableIndex, const char* key) {
    if (!lua_istable(L, tableIndex)) {
        lua_pushnil(L);
        return false;
    }
    if (tableIndex < 0 && tableIndex > LUA_REGISTRYINDEX) {
        tableIndex = lua_gettop(L) + tableIndex + 1; // make it absolute before pushing
    }
    if (lua_getmetatable(L, tableIndex) == 0) {
        lua_pushstring(L, key);
        lua_rawget(L, tableIndex);
        return true;
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, indexTable);
    lua_pushvalue(L, tableIndex);
    lua_pushstring(L, key);
    return protectedCall(L, 2, 1) == 0;
}

} // namespace Fenmoor
