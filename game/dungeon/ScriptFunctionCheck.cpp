/*
 * Walks a path of names through a Lua state's tables to see whether it ends at a function, and
 * leaves the stack as high as it found it.
 */
#include "game/dungeon/ScriptFunctionCheck.h"

#include "game/core/script/LuaAccess.h"
#include "game/core/script/ScriptController.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::Dungeon {

bool hasScriptFunction(const CScriptController* controller, const std::vector<std::string>& path) {
    lua_State* L = controller != nullptr ? controller->getLuaState() : nullptr;
    if (L == nullptr || path.empty() || !lua_checkstack(L, static_cast<int>(path.size()) + 2)) {
        return false;
    }
    const int top = lua_gettop(L);
    int table = LUA_GLOBALSINDEX;
    size_t index = 0;
    bool found = true;
    // Every name but the last must give a table: for {"Game", "Action", "updateAction"} the first
    // two are tables and the third a function.
    for (const std::string& name : path) {
        found = getFieldProtected(L, table, name.c_str());
        found = found && (++index < path.size() ? lua_istable(L, -1) : lua_isfunction(L, -1));
        if (!found) {
            break;
        }
        table = lua_gettop(L);
    }
    lua_settop(L, top);
    return found;
}

} // namespace Fenmoor::Dungeon
