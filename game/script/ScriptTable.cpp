#include "game/script/ScriptTable.h"

#include <cstdio>

namespace Fenmoor {

namespace Detail {

void copyErrorText(char* buffer, size_t size, const char* what) {
    std::snprintf(buffer, size, "C++ exception in a bound function: %s", what != nullptr ? what : "");
}

int raiseBoundError(lua_State* L, const char* message) {
    luaL_where(L, 1);
    lua_pushstring(L, message);
    lua_concat(L, 2);
    return lua_error(L);
}

} // namespace Detail

void setScriptTableEntries(lua_State* L, const ScriptTableEntry* entries) {
    if (L == nullptr || entries == nullptr || !lua_checkstack(L, 3)) {
        return;
    }
    for (const ScriptTableEntry* entry = entries; entry->kind != ScriptTableEntry::Kind::End; ++entry) {
        switch (entry->kind) {
        case ScriptTableEntry::Kind::Function:
            lua_pushstring(L, entry->name);
            lua_pushcclosure(L, entry->function, 0);
            lua_rawset(L, -3);
            break;
        case ScriptTableEntry::Kind::SubTable:
            lua_pushstring(L, entry->name);
            lua_createtable(L, 0, 0);
            setScriptTableEntries(L, entry->entries);
            lua_rawset(L, -3);
            break;
        case ScriptTableEntry::Kind::Constants:
            if (entry->builder != nullptr) {
                entry->builder(L);
            }
            break;
        case ScriptTableEntry::Kind::End:
            break;
        }
    }
}

bool registerScriptTable(lua_State* L, const char* name, const ScriptTableEntry* entries) {
    if (L == nullptr || name == nullptr || !lua_checkstack(L, 3)) {
        return false;
    }
    lua_pushstring(L, name);
    lua_createtable(L, 0, 0);
    setScriptTableEntries(L, entries);
    lua_rawset(L, LUA_GLOBALSINDEX);
    return true;
}

void setScriptConstants(lua_State* L, const ScriptConstant* constants, size_t count) {
    if (L == nullptr || constants == nullptr || !lua_checkstack(L, 2)) {
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        lua_pushstring(L, constants[i].key);
        lua_pushnumber(L, constants[i].value);
        lua_rawset(L, -3);
    }
}

} // namespace Fenmoor
