#include "game/core/script/LuaAccess.h"

#include "game/core/script/ScriptError.h"

#include <cstring>

namespace Fenmoor {

namespace {

// The same limit as Lua's own walk along __index tables; a longer chain is left to Lua, which
// reports it as a loop.
constexpr int kMaxIndexChain = 100;

int indexTable(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}

// Registry key of indexTable: one closure per Lua universe instead of one per read.
char indexHelperKey;

void pushIndexHelper(lua_State* L) {
    lua_pushlightuserdata(L, &indexHelperKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) == LUA_TFUNCTION) {
        return;
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, indexTable);
    lua_pushlightuserdata(L, &indexHelperKey);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

int absoluteIndex(lua_State* L, int index) {
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(L) + index + 1 : index;
}

// Reads table[key] for a table whose metatable is on the top of the stack, walking __index as
// Lua does. The stack from `base` (the metatable's slot, which ends up holding the result) holds
// the key, the value found so far and, once the walk left the table, the table it is looking at.
bool readThroughMetatable(lua_State* L, int tableIndex, const char* key, size_t length, int handlerIndex) {
    const int base = lua_gettop(L);
    const int keySlot = base + 1;
    const int valueSlot = base + 2;
    const int currentSlot = base + 3;
    int current = tableIndex;
    lua_pushlstring(L, key, length);
    lua_pushvalue(L, keySlot);
    lua_rawget(L, tableIndex);
    bool read = true;
    for (int step = 0; lua_isnil(L, valueSlot); ++step) {
        // The metatable at `base` belongs to `current`.
        lua_pushliteral(L, "__index");
        lua_rawget(L, base);
        const int type = lua_type(L, -1);
        if (type == LUA_TNIL) {
            break;
        }
        if (type == LUA_TTABLE && step + 1 < kMaxIndexChain) {
            lua_pushvalue(L, keySlot);
            lua_rawget(L, -2);
            lua_replace(L, valueSlot);
            if (current != currentSlot) {
                current = currentSlot; // the __index table is on the top, which is this slot
            } else {
                lua_replace(L, currentSlot);
            }
            if (!lua_isnil(L, valueSlot)) {
                break;
            }
            if (lua_getmetatable(L, currentSlot) == 0) {
                break; // nil
            }
            lua_replace(L, base);
            continue;
        }
        if (type == LUA_TFUNCTION) {
            lua_pushvalue(L, current);
            lua_pushvalue(L, keySlot);
        } else {
            // Something Lua indexes by its own metatable, or a chain too long: let Lua do it.
            lua_pop(L, 1);
            pushIndexHelper(L);
            lua_pushvalue(L, tableIndex);
            lua_pushvalue(L, keySlot);
        }
        read = protectedCallWithHandler(L, 2, 1, handlerIndex) == 0;
        lua_replace(L, valueSlot);
        break;
    }
    lua_settop(L, valueSlot);
    lua_replace(L, base);
    lua_settop(L, base);
    return read;
}

} // namespace

bool getFieldProtected(lua_State* L, int tableIndex, const char* key, size_t length, int handlerIndex) {
    // The globals are always a table; anything else is checked.
    if (tableIndex != LUA_GLOBALSINDEX && !lua_istable(L, tableIndex)) {
        lua_pushnil(L);
        return false;
    }
    tableIndex = absoluteIndex(L, tableIndex); // before anything is pushed
    if (lua_getmetatable(L, tableIndex) == 0) {
        lua_pushlstring(L, key, length);
        lua_rawget(L, tableIndex);
        return true;
    }
    return readThroughMetatable(L, tableIndex, key, length, handlerIndex);
}

bool getFieldProtected(lua_State* L, int tableIndex, const char* key) {
    if (!lua_istable(L, tableIndex)) {
        lua_pushnil(L);
        return false;
    }
    tableIndex = absoluteIndex(L, tableIndex);
    if (lua_getmetatable(L, tableIndex) == 0) {
        lua_pushstring(L, key);
        lua_rawget(L, tableIndex);
        return true;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, tracebackHandlerReference(L));
    lua_insert(L, -2); // the metatable stays on the top
    const int handler = lua_gettop(L) - 1;
    const bool read = readThroughMetatable(L, tableIndex, key, std::strlen(key), handler);
    lua_remove(L, handler);
    return read;
}

} // namespace Fenmoor
