#pragma once

#include "game/core/script/LuaStringCache.h"
#include "game/core/script/ScriptValue.h"

#include <lua5.1/lua.hpp>

#include <cassert>
#include <cstddef>
#include <span>
#include <string_view>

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

// A call of the function found at a path of names: the first name is read from the globals and
// each further one from the table found so far, as a plain index reads it (`__index` included).
struct PathCall {
    std::span<const std::string_view> path;  // not empty
    std::span<const CScriptValue> arguments; // passable values only (pushScriptValue)
    int resultCount = 0;
    // Call only a function; anything else at the end of the path is skipped without a word.
    bool optional = false;
    // Where the names are pushed from when the caller holds the lock that guards the cache;
    // null: each name is interned as lua_getfield would.
    CLuaStringCache* names = nullptr;
    // The element the path caller reads first. Above 0, the value read for the element before
    // it (a table; at the end of the path, the function) is passed as the path caller's second
    // argument: a walk outside protection got that far.
    size_t firstStep = 0;
};

// The registry reference of the C function that makes a PathCall, made once per Lua universe:
// pushed with `lua_rawgeti(L, LUA_REGISTRYINDEX, reference)`, it is called in protected mode
// with the PathCall as a light userdata (and the value it resumes from, see `firstStep`) and
// returns the call's `resultCount` results, or none when an element before the last is missing
// or no table (or an optional function is missing). Each element is read with lua_gettable, so
// a script class's `__index` is walked inside Lua. An error in the walk or in the call goes to
// the protected call's handler. Nothing is allocated beyond what the called function does.
int pathCallerReference(lua_State* L);

// What walkPathWithoutErrors found.
enum class PathWalkResult {
    Found,          // the value at the end of the path is on the top
    Missing,        // nothing to call (as the path caller would find): the stack is as it was
    NeedsProtection // the next step may raise an error: the path caller must go on from there
};

struct PathWalk {
    PathWalkResult result = PathWalkResult::Missing;
    // Found: the stack index of the value at the end of the path. NeedsProtection: the stack
    // index of the last value read (the table the next step reads from), unless `step` is 0.
    int index = 0;
    // NeedsProtection: the element the path caller must read first (PathCall::firstStep).
    size_t step = 0;
};

// Stack slots walkPathWithoutErrors may use beyond one per path element, for the metatables and
// __index tables of the script classes on the way; a longer chain is left to the path caller.
constexpr int kQuickWalkChainSlots = 24;

// Walks the call's path as the path caller does, on the caller's stack and outside any
// protection, as long as no step can raise an error: every name must already be in the call's
// (prepared) name cache, so that nothing is allocated, and each field is read raw, following
// `__index` only where it is a table, which is all a plain index does there. At the first step
// that needs more (a name not cached yet, an `__index` function or value of another kind, a long
// chain) the walk stops and says where the path caller must go on. `call.names` is not null.
// What the walk read stays on the stack; the caller cuts the stack back afterwards, except after
// Missing. `top` is the stack's top as the walk starts. Inline, forced so (a compiler may keep it
// out of line otherwise): every call by path makes it.
[[gnu::always_inline]] inline PathWalk walkPathWithoutErrors(lua_State* L, const PathCall& call, int top);

namespace Detail {

// Finishes a read whose raw read missed, walking __index as a plain index does, with reads that
// cannot raise an error: the table's metatable is on the top, at `top`, and the key is the cached
// name at `place`. Nothing is popped on the way (the caller cuts the stack afterwards); `top`
// follows what is pushed, which spares asking Lua for it. Returns the type of the value read,
// which is then on the top, or LUA_TNONE where the read needs more than raw reads (an __index
// that is no table, or a chain longer than kQuickWalkChainSlots allows).
[[gnu::always_inline]] inline int readIndexChainWithoutErrors(lua_State* L, const CLuaStringCache& names,
                                                              int place, int& top) {
    for (int step = 0; step < kQuickWalkChainSlots / 3; ++step) {
        names.pushIndexName(L);
        lua_rawget(L, -2);
        ++top;
        const int indexType = lua_type(L, -1);
        if (indexType != LUA_TTABLE) {
            return indexType == LUA_TNIL ? LUA_TNIL : LUA_TNONE;
        }
        CLuaStringCache::pushAt(L, LUA_REGISTRYINDEX, place);
        lua_rawget(L, -2);
        ++top;
        const int type = lua_type(L, -1);
        if (type != LUA_TNIL || lua_getmetatable(L, -2) == 0) {
            return type;
        }
        ++top;
    }
    return LUA_TNONE;
}

} // namespace Detail

[[gnu::always_inline]] inline PathWalk walkPathWithoutErrors(lua_State* L, const PathCall& call, int top) {
    const int base = top;
    int table = LUA_GLOBALSINDEX;
    int type = LUA_TTABLE;
    for (size_t i = 0; i < call.path.size(); ++i) {
        if (type != LUA_TTABLE) {
            lua_settop(L, base);
            return {PathWalkResult::Missing};
        }
        const std::string_view name = call.path[i];
        const int place = call.names->find(name.data(), name.size());
        if (place == 0) {
            return {PathWalkResult::NeedsProtection, table, i};
        }
        CLuaStringCache::pushAt(L, LUA_REGISTRYINDEX, place);
        lua_rawget(L, table);
        ++top;
        type = lua_type(L, -1);
        // A value found raw is what a plain index gives; only a miss asks the metatable.
        if (type == LUA_TNIL && lua_getmetatable(L, table) != 0) {
            ++top;
            type = Detail::readIndexChainWithoutErrors(L, *call.names, place, top);
            if (type == LUA_TNONE) {
                lua_settop(L, table == LUA_GLOBALSINDEX ? base : table);
                return {PathWalkResult::NeedsProtection, table, i};
            }
        }
        // What was read is on the top, above whatever the walk left below it.
        assert(top == lua_gettop(L));
        table = top;
    }
    if (call.optional && type != LUA_TFUNCTION) {
        lua_settop(L, base);
        return {PathWalkResult::Missing};
    }
    return {PathWalkResult::Found, table};
}

} // namespace Fenmoor
