#include "game/core/script/LuaAccess.h"

#include "game/core/script/ScriptController.h"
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
    const char* text;
    size_t length;

    void push(lua_State* L) const { lua_pushlstring(L, text, length); }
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
        lua_pushliteral(L, "__index");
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

// Registry key under which a Lua universe keeps the reference of callAlongPath.
char pathCallerKey;

// Makes the PathCall given as the light userdata in slot 1, going on from the value in slot 2
// where the call's firstStep is above 0. Each value found stays on the stack above the last;
// lua_gettable reads each name as lua_getfield would (the walk through __index happens inside
// the VM), the names' lengths being known. Runs in protected mode: an error anywhere unwinds to
// the caller's handler.
int callAlongPath(lua_State* L) {
    const auto& call = *static_cast<const PathCall*>(lua_touserdata(L, 1));
    const size_t count = call.path.size();
    size_t step = call.firstStep;
    // A C function is given LUA_MINSTACK free slots; only a long call asks for more. Slots: the
    // two arguments, the values found, the call's arguments and its results.
    const size_t slots = 2 + count - step + call.arguments.size() + static_cast<size_t>(call.resultCount);
    if (slots >= LUA_MINSTACK &&
        (slots > static_cast<size_t>(LUAI_MAXCSTACK) || !lua_checkstack(L, static_cast<int>(slots)))) {
        return luaL_error(L, "too many arguments or results");
    }
    // Names pushed from the cache are an array read instead of hashing and comparing the text.
    if (call.names != nullptr) {
        call.names->prepare(L);
    }
    const auto pushName = [&call, L](std::string_view name) {
        if (call.names != nullptr) {
            call.names->push(L, LUA_REGISTRYINDEX, name.data(), name.size());
        } else {
            lua_pushlstring(L, name.data(), name.size());
        }
    };
    if (step == 0) {
        pushName(call.path[0]);
        lua_gettable(L, LUA_GLOBALSINDEX);
        step = 1;
    }
    for (; step < count; ++step) {
        if (lua_type(L, -1) != LUA_TTABLE) {
            return 0;
        }
        pushName(call.path[step]);
        lua_gettable(L, -2);
    }
    if (call.optional && lua_type(L, -1) != LUA_TFUNCTION) {
        return 0;
    }
    for (const CScriptValue& argument : call.arguments) {
        pushScriptValue(L, argument);
    }
    lua_call(L, static_cast<int>(call.arguments.size()), call.resultCount);
    return call.resultCount;
}

} // namespace

int pathCallerReference(lua_State* L) {
    lua_pushlightuserdata(L, &pathCallerKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_type(L, -1) == LUA_TNUMBER) {
        const int reference = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        return reference;
    }
    lua_pop(L, 1);
    lua_pushcfunction(L, callAlongPath);
    const int reference = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, &pathCallerKey);
    lua_pushinteger(L, reference);
    lua_rawset(L, LUA_REGISTRYINDEX);
    return reference;
}

bool getFieldProtected(lua_State* L, int tableIndex, const char* key, size_t length, int handlerIndex) {
    // The globals are always a table; anything else is checked.
    if (tableIndex != LUA_GLOBALSINDEX && !lua_istable(L, tableIndex)) {
        lua_pushnil(L);
        return false;
    }
    tableIndex = absoluteIndex(L, tableIndex); // before anything is pushed
    lua_pushlstring(L, key, length);
    lua_rawget(L, tableIndex);
    // A value found raw is what a plain index gives; only a miss asks the metatable.
    if (!lua_isnil(L, -1) || lua_getmetatable(L, tableIndex) == 0) {
        return true;
    }
    // The nil read raw stays as the value's slot, with the metatable above it.
    return readThroughMetatable(L, tableIndex, lua_gettop(L), handlerIndex, FieldKey{key, length}) !=
           LUA_TNONE;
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
        read = readThroughMetatable(L, tableIndex, lua_gettop(L), handler, FieldKey{key, std::strlen(key)}) !=
               LUA_TNONE;
    }
    lua_remove(L, handler);
    return read;
}

} // namespace Fenmoor
