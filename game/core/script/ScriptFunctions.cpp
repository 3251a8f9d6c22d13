/*
 * Bridges C++ and Lua 5.1: it turns named chunk bytes into functions, calls functions in protected
 * mode, parks callbacks on their own threads and checks the arguments of bound functions. A chunk
 * load looks in the wrapper's chunk list first and goes to the reader only on a miss; both paths
 * end in the same compile step. A callback lives on a thread with a fixed stack layout, so
 * creating, pushing and releasing it must agree on slots 1 to 3. Failures that can be described to
 * a script travel as a string on the Lua stack.
 */
#include "game/core/script/ScriptFunctions.h"

#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "game/core/script/LuaApi.h"
#include "game/core/script/LuaInteger.h"
#include "game/core/script/ScriptError.h"

#include <cstring>
#include <string>
#include <vector>

namespace Fenmoor {

// The stack must hold the function as well as its arguments, so a call with 2 arguments needs at
// least 3 entries. When this check fails, LUA_ERRRUN comes back with the stack untouched and no
// error reported, so no nils stand in for the results.
int32_t callLuaFunction(lua_State* L, int32_t argumentCount, int32_t resultCount) {
    if (L == nullptr || argumentCount < 0 || lua_gettop(L) < argumentCount + 1) {
        return LUA_ERRRUN;
    }
    return protectedCall(L, argumentCount, resultCount);
}

namespace {

// Returns 0 so that a loader can end with this call. Formatting the message allocates in Lua and
// may raise, so callers must have closed the reader and let go of C++ objects first.
uint32_t failWith(lua_State* L, ScriptChunkFailure reason, ScriptChunkFailure* failure, const char* message,
                  const char* name) {
    if (failure != nullptr) {
        *failure = reason;
    }
    lua_pushfstring(L, "%s: %s", message, name != nullptr ? name : "(null)");
    return 0;
}

// Loads the stored chunk of the name (its pieces joined) as a function.
uint32_t loadStored(lua_State* L, const CLuaChunkList& chunks, const CLuaChunkNode* first, const char* name,
                    ScriptChunkFailure* failure) {
    int status = 0;
    bool pieces = false;
    // Starts after the first node: another node with the same name means the chunk is stored in
    // several pieces and must be joined. A single piece is compiled straight from its own bytes,
    // without a copy.
    for (const CLuaChunkNode* node = first->next; node != nullptr && !pieces; node = node->next) {
        pieces = std::strcmp(node->name, name) == 0;
    }
    // Gives the compiler a valid pointer when a chunk has no bytes; the size passed with it is
    // then 0.
    static const char kEmpty = 0;
    if (!pieces) {
        const char* data = first->data != nullptr ? reinterpret_cast<const char*>(first->data) : &kEmpty;
        status = luaL_loadbuffer(L, data, first->size, name);
    } else {
        std::vector<uint8_t> joined;
        chunks.join(name, joined);
        status = luaL_loadbuffer(L, joined.empty() ? &kEmpty : reinterpret_cast<const char*>(joined.data()),
                                 joined.size(), name);
    }
    if (status != 0) {
        // The compiler's message stays on the stack for the script-facing loaders.
        if (failure != nullptr) {
            *failure = status == LUA_ERRMEM ? ScriptChunkFailure::NoMemory : ScriptChunkFailure::Compile;
        }
        return 0;
    }
    if (failure != nullptr) {
        *failure = ScriptChunkFailure::None;
    }
    return 1;
}

} // namespace

uint32_t loadScriptChunk(CLuaApi& api, const char* name, Tavrin::IO::StreamIO::ITavrinStreamReader& reader,
                         ScriptChunkFailure* failure) {
    lua_State* L = api.getState();
    if (L == nullptr) {
        if (failure != nullptr) {
            *failure = ScriptChunkFailure::NoState;
        }
        return 0;
    }
    // A stack that cannot grow is reported as NoState too, and nothing is pushed, as there is no
    // room for a message.
    if (!lua_checkstack(L, 2)) {
        if (failure != nullptr) {
            *failure = ScriptChunkFailure::NoState;
        }
        return 0;
    }
    CLuaChunkList& chunks = api.getChunkList();
    if (name == nullptr || std::strlen(name) > CLuaChunkNode::kMaxNameLength) {
        return failWith(L, ScriptChunkFailure::BadName, failure, "bad chunk name", name);
    }
    if (const CLuaChunkNode* stored = chunks.find(name)) {
        return loadStored(L, chunks, stored, name, failure);
    }
    // No Lua call may raise while the wide name is alive: the failure is pushed after its scope.
    ScriptChunkFailure openFailure = ScriptChunkFailure::None;
    {
        std::u16string fileName;
        // A failed conversion is made to look like an empty name, so both end as BadName and the
        // reader is never asked for a bare ".lcd".
        if (!Tavrin::Utility::toWideString(name, fileName)) {
            fileName.clear();
        }
        if (fileName.empty()) {
            openFailure = ScriptChunkFailure::BadName;
        } else if (!reader.open(fileName + u".lcd")) {
            openFailure = ScriptChunkFailure::NotFound;
        }
    }
    if (openFailure == ScriptChunkFailure::BadName) {
        return failWith(L, openFailure, failure, "bad chunk name", name);
    }
    if (openFailure == ScriptChunkFailure::NotFound) {
        return failWith(L, openFailure, failure, "cannot open", name);
    }
    const uint32_t size = reader.getSize();
    // Checked before reading, because the entry goes directly into the free tail of the chunk
    // buffer: with 100 bytes free, an entry of 120 is refused and one of 100 is read.
    if (size > chunks.freeBytes()) {
        reader.close();
        Tavrin::Utility::debugPrint(u"LuaChunk buffer short.\n");
        return failWith(L, ScriptChunkFailure::BufferShort, failure, "chunk buffer too small for", name);
    }
    uint8_t* target = chunks.buffer() != nullptr ? chunks.buffer() + chunks.used() : nullptr;
    uint32_t count = 0;
    // An empty entry counts as read without calling the reader. Otherwise a short read is a
    // failure, and returning before the add keeps a partial chunk out of the list.
    const bool read = size == 0 || (target != nullptr && reader.read(target, size, &count) && count == size);
    reader.close();
    if (!read) {
        return failWith(L, ScriptChunkFailure::ReadFailed, failure, "cannot read", name);
    }
    const CLuaChunkNode* stored = chunks.add(name, target, size);
    if (stored == nullptr) {
        return failWith(L, ScriptChunkFailure::BufferShort, failure, "cannot store", name);
    }
    return loadStored(L, chunks, stored, name, failure);
}

lua_State* createCallbackThread(lua_State* L, int32_t functionIndex, int32_t argumentIndex) {
    if (L == nullptr) {
        return nullptr;
    }
    const int top = lua_gettop(L);
    // Only positive positions work here, since the new thread pushed below would shift what a
    // negative index refers to. A negative argumentIndex means that no argument is kept, while 0
    // is refused.
    if (functionIndex < 1 || functionIndex > top || argumentIndex == 0 || argumentIndex > top) {
        return nullptr;
    }
    if (!lua_checkstack(L, 2)) {
        return nullptr;
    }
    lua_State* thread = lua_newthread(L);
    lua_pushvalue(L, functionIndex);
    lua_xmove(L, thread, 2); // the thread's stack: itself, the function
    if (argumentIndex > 0) {
        lua_pushvalue(L, argumentIndex);
        lua_xmove(L, thread, 1);
    }
    // globals[thread] = 1 keeps the thread (and what it holds) alive.
    lua_pushvalue(thread, 1);
    // The thread shares L's globals table, so the entry made from its own stack is visible to the
    // whole state. The raw set pops key and value, leaving 2 or 3 slots in use.
    lua_pushnumber(thread, 1);
    lua_rawset(thread, LUA_GLOBALSINDEX);
    return thread;
}

uint32_t pushCallback(lua_State* thread) {
    if (thread == nullptr) {
        return 0;
    }
    const int top = lua_gettop(thread);
    if (top < 2) {
        return 0;
    }
    lua_pushvalue(thread, 2);
    // The stack height alone tells whether an argument was kept, so results of an earlier call
    // must be popped before the next push. One result left above a lone function would be taken
    // for its argument.
    if (top == 3) {
        lua_pushvalue(thread, 3);
        return 1;
    }
    return 0;
}

void releaseCallbackThread(lua_State* thread) {
    if (thread == nullptr) {
        return;
    }
    lua_pushthread(thread);
    lua_pushnil(thread);
    lua_rawset(thread, LUA_GLOBALSINDEX);
}

void stackDump(lua_State* L) {
    if (L == nullptr) {
        return;
    }
    // Only types and truth values are read; asking for text with lua_tostring would turn numbers
    // on the stack into strings.
    for (int i = lua_gettop(L); i >= 1; --i) {
        const int type = lua_type(L, i);
        if (type == LUA_TBOOLEAN) {
            Tavrin::Utility::debugPrint(u"[%d] boolean %hs\n", i, lua_toboolean(L, i) ? "true" : "false");
        } else {
            Tavrin::Utility::debugPrint(u"[%d] %hs\n", i, lua_typename(L, type));
        }
    }
}

namespace {

// The words are indexed by the enum's value with no range check; checkArguments rejects codes
// outside 0 to 9 before it asks for one.
const char* typeWord(ScriptValueType type) {
    static const char* const kWords[] = {"nil",      "boolean",   "number",   "string",        "table",
                                         "function", "cfunction", "userdata", "lightuserdata", "integer"};
    return kWords[static_cast<int>(type)];
}

// Follows Lua's own tests, which overlap: the string "10" passes as Number, a number passes as
// String, a C function passes as Function and light userdata passes as Userdata.
bool matches(lua_State* L, int index, ScriptValueType type) {
    switch (type) {
    case ScriptValueType::Nil:
        return lua_isnil(L, index);
    case ScriptValueType::Boolean:
        return lua_isboolean(L, index);
    case ScriptValueType::Number:
        return lua_isnumber(L, index) != 0;
    case ScriptValueType::String:
        return lua_isstring(L, index) != 0;
    case ScriptValueType::Table:
        return lua_istable(L, index);
    case ScriptValueType::Function:
        return lua_isfunction(L, index);
    case ScriptValueType::CFunction:
        return lua_iscfunction(L, index) != 0;
    case ScriptValueType::Userdata:
        return lua_isuserdata(L, index) != 0;
    case ScriptValueType::LightUserdata:
        return lua_islightuserdata(L, index);
    case ScriptValueType::Integer:
        return isLuaInteger(L, index);
    }
    return false;
}

} // namespace

void checkArguments(lua_State* L, std::initializer_list<ScriptValueType> expected) {
    // Everything here is plain data or Lua's own: the frame may be left by lua_error.
    const int actual = lua_gettop(L);
    const int count = static_cast<int>(expected.size());
    luaL_Buffer report;
    luaL_buffinit(L, &report);
    bool mismatch = false;
    // With a wrong count the types are not examined, so 3 arguments where 2 are expected give a
    // single line. With the right count every mismatch adds its own line.
    if (actual != count) {
        lua_pushfstring(L, "引数が%d個渡されました、%d個でなくてはいけません。\n", actual, count);
        luaL_addvalue(&report);
        mismatch = true;
    } else {
        // Counts from the bottom of the stack, because the buffer may keep pieces of the report
        // above the arguments and would upset indices taken from the top.
        int index = 1;
        for (ScriptValueType type : expected) {
            const int code = static_cast<int>(type);
            if (code < 0 || code > 9) {
                lua_pushfstring(L, "第%d引数に未知のデータ型が指定されています。\n", index);
                luaL_addvalue(&report);
                mismatch = true;
            } else if (!matches(L, index, type)) {
                lua_pushfstring(L, "第%d引数は%s型でなければいけません。\n", index, typeWord(type));
                luaL_addvalue(&report);
                mismatch = true;
            }
            ++index;
        }
    }
    luaL_pushresult(&report);
    if (!mismatch) {
        lua_pop(L, 1);
        return;
    }
    lua_Debug ar;
    std::memset(&ar, 0, sizeof ar);
    if (lua_getstack(L, 1, &ar) != 0) {
        lua_getinfo(L, "nSlu", &ar);
    }
    lua_pushfstring(L, "Name: %s\nNameWhat: %s\nSource: %s\nLine: %d\n%s\n", ar.name ? ar.name : "?",
                    ar.namewhat ? ar.namewhat : "", ar.source ? ar.source : "?", ar.currentline,
                    lua_tostring(L, -1));
    lua_error(L);
}

} // namespace Fenmoor
