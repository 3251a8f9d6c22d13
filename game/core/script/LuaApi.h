#pragma once

#include "game/core/script/LuaChunkList.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Fenmoor {

// Wraps one Lua 5.1 state for the script host: creates it (or makes it a thread of another
// state), registers global C functions, and keeps the state's chunks in a named chunk store laid
// over a byte buffer that the owner provides and frees after the wrapper is closed.
//
// Every call into Lua made here is protected; a run-time error goes to the script error handler
// (ScriptError.h).
class CLuaApi {
public:
    // Status of runChunk when no chunk has the name.
    static constexpr int32_t kNoChunk = 255;

    CLuaApi(uint8_t* buffer, uint32_t capacity);
    ~CLuaApi();
    CLuaApi(const CLuaApi&) = delete;
    CLuaApi& operator=(const CLuaApi&) = delete;

    // A new state with the standard libraries and the host's panic function. Nothing when a
    // state exists; the state stays null when Lua cannot create one.
    void create();
    // The allocator of the states create() makes from now on; null brings back Lua's own. A
    // test seam: tests make the game's scripts draw from a memory budget.
    static void setStateAllocator(lua_Alloc allocator, void* data);
    // Makes the wrapper a new thread of `parent`; the thread is left on the parent's stack for
    // the caller to anchor. The wrapper never closes an attached state. Nothing when a state
    // exists.
    void attach(lua_State* parent);
    // Closes the state (unless attached), forgets it and removes every stored chunk.
    void close();

    lua_State* getState() const { return m_state; }
    // The registry reference of the state's traceback handler (see tracebackHandlerReference in
    // ScriptError.h), kept so that frequent calls push it with one lua_rawgeti. LUA_NOREF
    // without a state.
    int getTracebackReference() const { return m_tracebackReference; }
    bool isAttached() const { return m_attached; }
    CLuaChunkList& getChunkList() { return m_chunks; }
    const CLuaChunkList& getChunkList() const { return m_chunks; }

    // Sets the global `name` to the C function (a closure without upvalues).
    void registerFunction(const char* name, lua_CFunction function);
    // Sets the global `name` to nil.
    void unregisterFunction(const char* name);

    // Joins the pieces stored under the name in list order, loads them as one chunk named `name`
    // and calls it without arguments; its results stay on the stack. Returns 0 on success,
    // kNoChunk when nothing is stored under the name, the load status (LUA_ERRSYNTAX,
    // LUA_ERRMEM) when it does not compile, or the call status after a run-time error.
    int32_t runChunk(const char* name);
    // Loads the bytes (source or a precompiled chunk) and, when that succeeded, calls them as
    // above. A compile error is written to the log and not left on the stack.
    int32_t loadAndCall(const uint8_t* bytes, uint32_t size, const char* name);
    // The compiler's message of the last chunk that did not load; empty when none failed.
    const std::string& getLoadFailure() const { return m_loadFailure; }

    // Runs source text or a file from disk in protected mode: 0 on success, 1 on failure (the
    // error goes to the debug output). Results stay on the stack.
    uint32_t doString(const char* source);
    uint32_t doFile(const std::string& path);

    // Calls the global function `name` with `argumentCount` text arguments for `resultCount`
    // results, which stay on the stack. Returns 0, or the Lua status after an error.
    int32_t callFunctionV(const char* name, int32_t argumentCount, int32_t resultCount,
                          const char* const* arguments);
    // The same without results.
    int32_t callFunction(const std::string& name, std::initializer_list<const char*> arguments);
    // The same for `resultCount` results; returns 1 when resultCount <= 0, else the first result
    // read as an integer (rounding half to even). The results stay on the stack.
    int32_t callFunctionForInteger(const std::string& name, int32_t resultCount,
                                   std::initializer_list<const char*> arguments);

private:
    lua_State* m_state = nullptr;
    bool m_attached = false;
    int m_tracebackReference = LUA_NOREF;
    std::string m_loadFailure;
    CLuaChunkList m_chunks;
};

} // namespace Fenmoor
