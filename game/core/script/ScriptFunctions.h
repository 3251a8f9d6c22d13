#pragma once

#include "engine/io/StreamIO.h"
#include "game/core/script/ScriptValue.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <initializer_list>

namespace Fenmoor {

class CLuaApi;

// Calls the function below the `argumentCount` arguments on the top of the stack for
// `resultCount` results, in protected mode (see protectedCall in ScriptError.h). Returns 0, or
// the Lua status after an error that the handler let pass.
int32_t callLuaFunction(lua_State* L, int32_t argumentCount, int32_t resultCount);

// Why loadScriptChunk failed.
enum class ScriptChunkFailure {
    None,
    NoState,     // the wrapper has no state (nothing was pushed)
    BadName,     // null, not UTF-8 or longer than a chunk name may be
    NotFound,    // the reader could not open "<name>.lcd"
    ReadFailed,  // the entry could not be read whole
    BufferShort, // the entry does not fit the free part of the chunk buffer
    Compile,     // the chunk does not compile
    NoMemory,    // the compiler found no memory: the script ran out of it, which is no fault of the chunk
};

// Loads the chunk stored in the archives as "<name>.lcd" as a Lua function named `name`. The
// first load of a name reads the entry into the wrapper's chunk buffer and stores it; later
// loads of the same name use the stored bytes without reading. Returns 1 with the function
// pushed, or 0 with an error message pushed (for a chunk that does not compile, the compiler's
// message; for one the compiler found no memory for, Lua's "not enough memory"), so that exactly
// one value is pushed whenever the wrapper has a state.
uint32_t loadScriptChunk(CLuaApi& api, const char* name, Tavrin::IO::StreamIO::ITavrinStreamReader& reader,
                         ScriptChunkFailure* failure = nullptr);

// Keeps the function at `functionIndex` (and, when `argumentIndex` is positive, the value at
// it) for a later call: returns a new thread whose stack holds the thread itself, the function
// and the argument, anchored in the globals table so it is not collected. Null, with nothing
// changed, when an index is not a valid position on the stack. L's stack is left as it was.
lua_State* createCallbackThread(lua_State* L, int32_t functionIndex, int32_t argumentIndex);
// Pushes the kept function and, when one was kept, its argument onto the thread's stack;
// returns the number of arguments pushed (0 or 1), ready for callLuaFunction on the thread.
uint32_t pushCallback(lua_State* thread);
// Drops the anchor so the thread can be collected.
void releaseCallbackThread(lua_State* thread);

// Walks the stack from the top down and writes each entry's type (and a boolean's truth) to
// the debug output.
void stackDump(lua_State* L);

// For a C function called from Lua: checks the number of arguments and the type of each, and
// raises a Lua error describing every mismatch together with the caller's position. Never
// returns when something does not match.
void checkArguments(lua_State* L, std::initializer_list<ScriptValueType> expected);

} // namespace Fenmoor
