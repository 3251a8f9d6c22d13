#pragma once

#include "engine/system/BinarySearchMap.h"
#include "engine/thread/CriticalSection.h"
#include "game/core/script/ScriptCommand.h"

#include <lua5.1/lua.hpp>

#include <atomic>
#include <cstdint>

namespace Fenmoor {

// The base of every binding class: binds a Lua state to the object and finds the object again
// from inside a bound function.
//
// How a new table is added (the pattern every table copies):
//  1. game/script/<Name>Command.{h,cpp} declares `ScriptCommand::C<Name>Command :
//     CScriptCommandBase<C<Name>Command>` with whatever it keeps per state.
//  2. The source holds the bound functions as `int name(lua_State* L)` in an anonymous
//     namespace, reading arguments only through ScriptArgs.h and reaching the object through
//     `getInstance(L)`, and one registration table of ScriptTable.h (scriptFunction,
//     scriptSubTable, scriptConstants) in the table's order; `registerTable` calls
//     registerScriptTable. Each function gets its own exception boundary from scriptFunction.
//  3. The contexts that get the table are listed in game/core/script/ScriptContexts.cpp.
//  4. Tests: a Lua conformance file tests/game/script/lua/<Name>.lua (run by
//     LuaConformanceTest with the fakes of tests/game/script/ConformanceHost.h) for what a
//     script sees, and C++ tests beside it for what only the game side can see.
//
// Each instantiation keeps, for the whole process, a lock and a map from Lua states to
// objects. A coroutine or callback thread is not in the map; it finds its main state's object
// through the global `_this_lua_State`, which bindState sets.
template <typename T> class CScriptCommandBase : public IScriptCommand {
public:
    // Maps the state to this object (replacing an earlier object of the class) and sets the
    // state's `_this_lua_State`.
    bool bindState(lua_State* L) override {
        if (L == nullptr) {
            return false;
        }
        {
            Tavrin::Thread::TvCriticalLock lock(classLock());
            m_self = static_cast<T*>(this);
            stateMap().insert(L, m_self);
            changed();
        }
        lua_pushstring(L, kThisStateKey);
        lua_pushlightuserdata(L, L);
        lua_rawset(L, LUA_GLOBALSINDEX);
        return true;
    }

    // Removes every map entry that leads to this object, so none leads to a destroyed one.
    ~CScriptCommandBase() override {
        if (m_self != nullptr) {
            Tavrin::Thread::TvCriticalLock lock(classLock());
            stateMap().removeValue(m_self);
            changed();
        }
    }

    // The object bound to the state, or to the main state of a coroutine or callback thread;
    // null when there is none.
    static T* getInstance(lua_State* L) {
        if (L == nullptr) {
            return nullptr;
        }
        // Bound functions ask for their object on every call: the last state this thread found
        // answers again as long as the map has not changed since.
        LastLookup& last = lastLookup();
        if (last.state == L && last.generation == generation().load(std::memory_order_acquire)) {
            return last.object;
        }
        {
            Tavrin::Thread::TvCriticalLock lock(classLock());
            if (T* const* found = stateMap().find(L)) {
                last = {L, *found, generation().load(std::memory_order_relaxed)};
                return *found;
            }
        }
        // Not a bound state: a thread of one. Read its `_this_lua_State` raw, so a script's
        // metatable on the globals cannot run here.
        if (!lua_checkstack(L, 2)) {
            return nullptr;
        }
        lua_pushstring(L, kThisStateKey);
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_State* main =
            lua_islightuserdata(L, -1) ? static_cast<lua_State*>(lua_touserdata(L, -1)) : nullptr;
        lua_pop(L, 1);
        if (main == nullptr || main == L) {
            return nullptr;
        }
        Tavrin::Thread::TvCriticalLock lock(classLock());
        T* const* found = stateMap().find(main);
        return found != nullptr ? *found : nullptr;
    }

    // The number of states bound to objects of the class (for tests).
    static int32_t getBoundStateCount() {
        Tavrin::Thread::TvCriticalLock lock(classLock());
        return stateMap().size();
    }

    static constexpr const char* kThisStateKey = "_this_lua_State";

protected:
    CScriptCommandBase() = default;
    CScriptCommandBase(const CScriptCommandBase&) = delete;
    CScriptCommandBase& operator=(const CScriptCommandBase&) = delete;

private:
    // What the calling thread found last. Only states found in the map directly are kept: a
    // state's address comes back only after its entry went, which changes the generation.
    struct LastLookup {
        lua_State* state = nullptr;
        T* object = nullptr;
        uint64_t generation = 0;
    };
    static LastLookup& lastLookup() {
        thread_local LastLookup last;
        return last;
    }
    // Counts the changes of the map; changed only under the class lock.
    static std::atomic<uint64_t>& generation() {
        static std::atomic<uint64_t> count{1};
        return count;
    }
    static void changed() { generation().fetch_add(1, std::memory_order_release); }

    // Both live for the whole process and are never destroyed, so an object that dies during
    // exit still finds them.
    static Tavrin::Thread::TvCriticalSection& classLock() {
        static auto* lock = new Tavrin::Thread::TvCriticalSection();
        return *lock;
    }
    static Tavrin::System::binary_search_map<lua_State*, T*>& stateMap() {
        static auto* map = new Tavrin::System::binary_search_map<lua_State*, T*>();
        return *map;
    }

    T* m_self = nullptr;
};

} // namespace Fenmoor
