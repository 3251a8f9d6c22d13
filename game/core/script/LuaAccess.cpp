#include "game/core/script/LuaAccess.h"

#include "game/core/script/LuaStringCache.h"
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

// The key of a field read, pushed again wherever the walk needs it.
struct FieldKey {
    const LuaNames& names;
    int token;
    const char* text;
    size_t length;

    void push(lua_State* L) const { names.pushAgain(L, token, text, length); }
};

// Finishes a read of table[key] whose raw read found nothing, walking __index as Lua does. The
// stack holds that nil (the value's slot, where the result ends and the stack is cut) and the
// table's metatable at `metatableSlot` (the top); once the walk leaves the table, the table it is
// looking at is kept above them. Returns the type of the value, or LUA_TNONE when the read failed
// (the value is nil then).
int readThroughMetatable(lua_State* L, int tableIndex, int metatableSlot, int handlerIndex,
                         const FieldKey& key) {
    const int valueSlot = metatableSlot - 1;
    const int currentSlot = metatableSlot + 1;
    int current = tableIndex;
    int found = LUA_TNIL;
    for (int step = 0;; ++step) {
        // The metatable in its slot belongs to `current`, which holds no such key itself.
        key.names.pushIndexName(L);
        lua_rawget(L, metatableSlot);
        const int type = lua_type(L, -1);
        if (type == LUA_TNIL) {
            break;
        }
        if (type == LUA_TTABLE && step + 1 < kMaxIndexChain) {
            if (current != currentSlot) {
                current = currentSlot; // the __index table is on the top, which is this slot
            } else {
                lua_replace(L, currentSlot);
            }
            key.push(L);
            lua_rawget(L, currentSlot);
            found = lua_type(L, -1);
            if (found != LUA_TNIL) {
                lua_replace(L, valueSlot);
                break;
            }
            lua_pop(L, 1);
            if (lua_getmetatable(L, currentSlot) == 0) {
                break; // nil
            }
            lua_replace(L, metatableSlot);
            continue;
        }
        if (type == LUA_TFUNCTION) {
            lua_pushvalue(L, current);
        } else {
            // Something Lua indexes by its own metatable, or a chain too long: let Lua do it.
            lua_pop(L, 1);
            pushIndexHelper(L);
            lua_pushvalue(L, tableIndex);
        }
        key.push(L);
        found = protectedCallWithHandler(L, 2, 1, handlerIndex) == 0 ? lua_type(L, -1) : LUA_TNONE;
        lua_replace(L, valueSlot);
        break;
    }
    lua_settop(L, valueSlot);
    return found;
}

} // namespace

int readPathField(lua_State* L, int tableIndex, const char* key, size_t length, int handlerIndex,
                  const LuaNames& names) {
    const int token = names.push(L, key, length);
    lua_rawget(L, tableIndex);
    // A value found raw is what a plain index gives; only a miss asks the metatable.
    const int type = lua_type(L, -1);
    if (type != LUA_TNIL || lua_getmetatable(L, tableIndex) == 0) {
        return type;
    }
    // The nil read raw stays as the value's slot, with the metatable above it.
    const int metatableSlot = lua_gettop(L);
    return readThroughMetatable(L, tableIndex, metatableSlot, handlerIndex,
                                FieldKey{names, token, key, length});
}

bool getFieldProtected(lua_State* L, int tableIndex, const char* key, size_t length, int handlerIndex) {
    // The globals are always a table; anything else is checked.
    if (tableIndex != LUA_GLOBALSINDEX && !lua_istable(L, tableIndex)) {
        lua_pushnil(L);
        return false;
    }
    tableIndex = absoluteIndex(L, tableIndex); // before anything is pushed
    return readPathField(L, tableIndex, key, length, handlerIndex, LuaNames{}) != LUA_TNONE;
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
    // The handler goes below the walk's values and is taken away afterwards.
    lua_pop(L, 1);
    lua_rawgeti(L, LUA_REGISTRYINDEX, tracebackHandlerReference(L));
    const int handler = lua_gettop(L);
    lua_pushstring(L, key);
    lua_rawget(L, tableIndex);
    bool read = true;
    if (lua_isnil(L, -1) && lua_getmetatable(L, tableIndex) != 0) {
        const LuaNames interned;
        const FieldKey fieldKey{interned, 0, key, std::strlen(key)};
        read = readThroughMetatable(L, tableIndex, lua_gettop(L), handler, fieldKey) != LUA_TNONE;
    }
    lua_remove(L, handler);
    return read;
}

} // namespace Fenmoor
