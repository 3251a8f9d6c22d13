#pragma once

#include <lua5.1/lua.hpp>

#include <cstddef>
#include <exception>
#include <new>

namespace Fenmoor {

namespace Detail {
// Copies the text of a caught exception into a buffer that needs no destructor.
void copyErrorText(char* buffer, size_t size, const char* what);
// Raises the Lua error "<where>: <message>" (where: the calling script's position).
int raiseBoundError(lua_State* L, const char* message);
// Raises Lua's memory error (raiseScriptMemoryError).
int raiseMemoryError(lua_State* L);
// True when the calling thread is a loader thread of the game (see runInFrameSection).
bool isOnLoaderThread();
// Runs `body` with the arguments on the stack while the calling loader thread holds the frame
// lock, waiting for it as long as the game thread holds it. An error of the body is raised
// again once the lock is released.
int runInFrameSection(lua_State* L, lua_CFunction body);
} // namespace Detail

// The exception boundary of one bound function: runs Body and, when a C++ exception leaves
// it, raises a Lua error with its text. The error is raised after the catch has ended and
// with nothing alive in this frame that has a destructor, since Lua unwinds with longjmp.
// A body that finds no memory ends with Lua's own memory error, as the script's own allocation
// would have.
template <lua_CFunction Body> int scriptExceptionBoundary(lua_State* L) {
    char message[256];
    bool outOfMemory = false;
    try {
        return Body(L);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (const std::exception& e) {
        Detail::copyErrorText(message, sizeof message, e.what());
    } catch (...) {
        Detail::copyErrorText(message, sizeof message, "unknown exception");
    }
    if (outOfMemory) {
        return Detail::raiseMemoryError(L);
    }
    return Detail::raiseBoundError(L, message);
}

// The boundary of one bound function. On the game thread (and on threads that are no game
// thread at all, such as a tool's) the body runs as it is. On a loader thread it runs while
// the loader holds the frame lock, so a script on a loader reaches the game thread's state only
// under the lock.
template <lua_CFunction Body> int scriptBoundary(lua_State* L) {
    if (Detail::isOnLoaderThread()) {
        return Detail::runInFrameSection(L, &scriptExceptionBoundary<Body>);
    }
    return scriptExceptionBoundary<Body>(L);
}

// One entry of a registration table. Build entries with the functions below; a table is an
// array that ends with scriptTableEnd().
struct ScriptTableEntry {
    enum class Kind { End, Function, SubTable, Constants };

    Kind kind = Kind::End;
    const char* name = nullptr;
    lua_CFunction function = nullptr;
    const ScriptTableEntry* entries = nullptr;
    // Constants: given L with the enclosing table on top; stores its own key and table into
    // it and leaves the stack as it found it.
    void (*builder)(lua_State*) = nullptr;
};

// A bound function under `name`, wrapped in its exception boundary.
template <lua_CFunction Body> constexpr ScriptTableEntry scriptFunction(const char* name) {
    return {ScriptTableEntry::Kind::Function, name, &scriptBoundary<Body>, nullptr, nullptr};
}
// A bound function that never holds the frame lock: one that only waits (a loader holding the
// lock while it sleeps would stop the game thread's frames) or only hands control back to Lua
// (yield, or loading and running a chunk, whose bound functions take the lock themselves).
template <lua_CFunction Body> constexpr ScriptTableEntry scriptFunctionOutsideFrameLock(const char* name) {
    return {ScriptTableEntry::Kind::Function, name, &scriptExceptionBoundary<Body>, nullptr, nullptr};
}
// A nested table under `name` built from its own registration table (sub-tables nest).
constexpr ScriptTableEntry scriptSubTable(const char* name, const ScriptTableEntry* entries) {
    return {ScriptTableEntry::Kind::SubTable, name, nullptr, entries, nullptr};
}
// A constant table (identifier tables) made by its builder at this place of the order.
constexpr ScriptTableEntry scriptConstants(void (*builder)(lua_State*)) {
    return {ScriptTableEntry::Kind::Constants, nullptr, nullptr, nullptr, builder};
}
constexpr ScriptTableEntry scriptTableEnd() {
    return {};
}

// Stores the entries into the table on the top of the stack, in order (a key given twice
// keeps the later value). Leaves the stack as it was.
void setScriptTableEntries(lua_State* L, const ScriptTableEntry* entries);

// Builds a new table of the entries and stores it as the global `name`, replacing any earlier
// global of that name. Leaves the stack as it was. False without a state or a name.
bool registerScriptTable(lua_State* L, const char* name, const ScriptTableEntry* entries);

// Stores `table[key] = value` for each constant into the table on the top of the stack.
struct ScriptConstant {
    const char* key;
    double value;
};
void setScriptConstants(lua_State* L, const ScriptConstant* constants, size_t count);

} // namespace Fenmoor
