#include "game/script/ScriptTable.h"

#include "engine/thread/Singleton.h"
#include "engine/thread/Thread.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptError.h"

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

int raiseMemoryError(lua_State* L) {
    return raiseScriptMemoryError(L);
}

bool isOnLoaderThread() {
    // Most calls come from the game thread or from a thread of no thread object (the main
    // thread, a tool): one thread-local read settles the second, and the game thread is only
    // looked for where a game exists.
    if (Tavrin::Thread::TvThread::getRunning() == nullptr ||
        !Tavrin::System::singleton<CGameManager>::exists()) {
        return false;
    }
    return CGameManager::getInstance()->getCallingLoader() != nullptr;
}

int runInFrameSection(lua_State* L, lua_CFunction body) {
    CGameManager* game = CGameManager::getInstance();
    if (game->getCallingLoader() == nullptr) {
        return body(L);
    }
    // The body runs in a protected call, so that its Lua errors (which unwind with longjmp) end
    // inside this frame and the lock is released before they go on. Whatever may raise an error
    // here (stack space, allocations) comes before the lock is taken.
    const int argumentCount = lua_gettop(L);
    luaL_checkstack(L, 3, "bound function");
    // A body's error names no position (its caller is this C function): the script's position
    // is taken now and put in front of the message.
    luaL_where(L, 1);
    lua_insert(L, 1);
    lua_pushcfunction(L, body);
    lua_insert(L, 2);
    int status = 0;
    {
        CFrameLockFromLoader lock(game->getFrameLock());
        status = lua_pcall(L, argumentCount, LUA_MULTRET, 0);
    }
    if (status == LUA_ERRMEM) {
        // Still a memory error once the lock is released, without a position to put in front.
        return raiseScriptMemoryError(L);
    }
    if (status != 0) {
        if (lua_type(L, -1) == LUA_TSTRING) {
            lua_pushvalue(L, 1);
            lua_insert(L, -2);
            lua_concat(L, 2);
        }
        return lua_error(L);
    }
    return lua_gettop(L) - 1;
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
