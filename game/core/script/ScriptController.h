#pragma once

#include "engine/thread/CriticalSection.h"
#include "game/core/script/LuaApi.h"
#include "game/core/script/LuaStringCache.h"
#include "game/core/script/ScriptCommand.h"
#include "game/core/script/ScriptContexts.h"
#include "game/core/script/ScriptReaderProvider.h"
#include "game/core/script/ScriptResults.h"
#include "game/core/script/ScriptValue.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Fenmoor {

struct PathCall;

// Owns one Lua state and what hangs on it: the buffer of the state's chunks, the binding
// objects that gave it its tables, the name and path of the script loaded into it and the lock
// held while the game calls a script function by name.
//
// A context builds it in this order: construct, load, addCommand for each table it needs, run
// once, then call script functions by name for as long as it lives; terminate or the
// destructor ends it. Every call into the script is protected: a script error goes to the
// script error handler (ScriptError.h).
class CScriptController {
public:
    using CommandFactory = std::function<std::shared_ptr<IScriptCommand>()>;

    // Chunk name of the main chunk before any load.
    static constexpr const char* kMainModuleName = "__main__";
    // How often load asks for a reader again when the one it got was taken in between.
    static constexpr int kReaderAttempts = 8;

    CScriptController();
    explicit CScriptController(std::shared_ptr<IScriptReaderProvider> provider);
    virtual ~CScriptController();
    CScriptController(const CScriptController&) = delete;
    CScriptController& operator=(const CScriptController&) = delete;

    // Reads "<path>.lcd" from the archives and creates the state with it as the main chunk.
    // False when a state already exists, the script is missing or unreadable, or the state
    // cannot be created (the controller is then left empty). An empty path is looked up as
    // ".lcd"; when that is missing the failure says that no script is named.
    bool load(const std::u16string& path, uint32_t capacity);
    // Creates the state over a new zeroed chunk buffer of `capacity` bytes, stores the bytes as
    // the main chunk and adds the first table that every state gets. False when a state exists
    // or any step fails (a main chunk that does not fit the buffer included).
    bool createState(const uint8_t* bytes, uint32_t size, uint32_t capacity);
    // Runs the main chunk. False when there is no state; on any failure the controller is
    // terminated and false returned.
    bool run();
    // Releases the binding objects, closes the state, frees the chunk buffer and clears the
    // script path. Nothing when there is no state.
    void terminate();
    // Binds the object to the state and lets it register its table; keeps it on success.
    bool addCommand(std::shared_ptr<IScriptCommand> command);
    // Adds the named tables in the given order, each as a new binding object made by the
    // registered factory of its name (ScriptCommandRegistry.h); false at the first that fails.
    bool addCommands(std::initializer_list<std::string_view> names);
    // The same with the tables of the context, in its order (ScriptContexts.h).
    bool addCommands(ScriptContext context);

    // Calls the function found at the path (globals, then each further name in the table found
    // so far) with the arguments for `resultCount` results, under the call lock. The results
    // come back last first; numbers (and numeric texts) as Number, booleans, other texts and
    // light userdata; anything else is dropped. A missing or non-table element before the last
    // calls nothing and returns nothing, leaving the caller's stack as it was; a last element
    // that is not a function is called all the same (a script error, nil being the usual case).
    // An argument of a type that cannot be passed (table, function, userdata) refuses the call.
    // Nothing is allocated on the way: once its names are cached, a path whose fields are found
    // raw is read raw and the function called directly; from the first step that needs more (a
    // script class's __index) the path is walked and the function called inside one protected
    // C function. Up to CScriptResults::kInline results come back in place. These forms are
    // inline, so that a call site hands its path and arguments straight to the one call behind
    // them, in registers.
    CScriptResults callByPath(std::initializer_list<std::string_view> path, int32_t resultCount,
                              std::span<const CScriptValue> arguments) {
        return callPath({path.begin(), path.size()}, arguments, resultCount, false, true);
    }
    CScriptResults callByPath(std::initializer_list<std::string_view> path, int32_t resultCount,
                              std::initializer_list<CScriptValue> arguments) {
        return callPath({path.begin(), path.size()}, {arguments.begin(), arguments.size()}, resultCount,
                        false, true);
    }
    // The same for a path built at run time.
    CScriptResults callByPath(std::span<const std::string_view> path, int32_t resultCount,
                              std::span<const CScriptValue> arguments) {
        return callPath(path, arguments, resultCount, false, true);
    }
    // The same for a callback the script may leave out: unless the path leads to a function,
    // nothing is called and nothing is reported.
    CScriptResults callIfDefined(std::initializer_list<std::string_view> path, int32_t resultCount,
                                 std::span<const CScriptValue> arguments) {
        return callPath({path.begin(), path.size()}, arguments, resultCount, true, true);
    }
    CScriptResults callIfDefined(std::initializer_list<std::string_view> path, int32_t resultCount,
                                 std::initializer_list<CScriptValue> arguments) {
        return callPath({path.begin(), path.size()}, {arguments.begin(), arguments.size()}, resultCount, true,
                        true);
    }
    CScriptResults call(const char* name, int32_t resultCount, std::span<const CScriptValue> arguments);
    CScriptResults call(const char* name, int32_t resultCount, std::initializer_list<CScriptValue> arguments);
    CScriptResults callWithArgument(const char* name, int32_t resultCount, const CScriptValue& argument);
    CScriptResults callWithoutArguments(const char* name, int32_t resultCount);
    // Calls the global function without arguments for one result, without the call lock. Nil
    // when the result cannot be carried.
    CScriptValue callGetter(const char* name);
    // Calls the global function without arguments, dropping its results.
    void callAndDiscard(const std::string& name);
    // The same, but a global that is nil is skipped. Always true.
    bool callNamedFunction(const std::string& name);

    lua_State* getLuaState() const { return m_api ? m_api->getState() : nullptr; }
    std::shared_ptr<CLuaApi> getLuaApi() const { return m_api; }
    bool hasState() const { return m_api != nullptr; }
    const std::u16string& getScriptPath() const { return m_scriptPath; }
    const std::string& getModuleName() const { return m_moduleName; }
    // Why the last load or run failed, in a few words (such as "no archive holds it" or the
    // compiler's message); empty after a success.
    const std::string& getFailure() const { return m_failure; }
    uint32_t getChunkCapacity() const { return m_capacity; }
    Tavrin::Thread::TvCriticalSection& getCallLock() { return m_callLock; }

    // The binding objects of this state, in the order they were added.
    const std::vector<std::shared_ptr<IScriptCommand>>& getCommands() const { return m_commands; }
    // The first binding object of the given class, or null.
    template <typename T> std::shared_ptr<T> findCommand() const {
        for (const auto& command : m_commands) {
            if (auto found = std::dynamic_pointer_cast<T>(command)) {
                return found;
            }
        }
        return nullptr;
    }

    // Uses this provider instead of the process-wide one.
    void setReaderProvider(std::shared_ptr<IScriptReaderProvider> provider) {
        m_provider = std::move(provider);
    }

    // The binding object that every new state gets first (the "Lua" table), made by the script
    // API layer, which sits above this one. Without a factory a state starts with no table.
    // Returns the previous factory.
    static CommandFactory setFirstCommandFactory(CommandFactory factory);

private:
    // The call behind every call by name or path; `locked` takes the call lock around it. The two
    // spans come first, so that they are passed in registers.
    CScriptResults callPath(std::span<const std::string_view> path, std::span<const CScriptValue> arguments,
                            int32_t resultCount, bool optional, bool locked);
    // Its part on the Lua stack, with room for `slots` values asked for; `argumentsAllocate` when
    // pushing an argument allocates (a text).
    void callAlongPath(lua_State* L, PathCall& call, int slots, bool argumentsAllocate,
                       CScriptResults& results);
    bool readScript(const std::u16string& fileName, std::vector<uint8_t>& bytes);
    // The name the thread's record of running scripts keeps while `what` of this script's state
    // is set up: an error Lua raises there (no memory) escapes every protected call, and its
    // report names the script and the step by it.
    const char* setupName(std::string_view what) const;
    bool addCommandAs(std::shared_ptr<IScriptCommand> command, std::string_view what);
    bool addNamedCommand(std::string_view name);

    std::shared_ptr<CLuaApi> m_api;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_capacity = 0;
    std::vector<std::shared_ptr<IScriptCommand>> m_commands;
    std::u16string m_scriptPath;
    std::string m_moduleName = kMainModuleName;
    // The module name as the threads' record of running scripts keeps it.
    const char* m_runningName = nullptr;
    std::string m_failure;
    Tavrin::Thread::TvCriticalSection m_callLock;
    // Registry reference of the C function that walks a path and calls what it finds.
    int m_pathCaller = LUA_NOREF;
    // The names of the paths called, as Lua strings; used only under m_callLock.
    CLuaStringCache m_names;
    std::shared_ptr<IScriptReaderProvider> m_provider;
};

// Reads the value at the index as a call result: a number or numeric text gives Number, a
// boolean Boolean, another text String, a light userdata LightUserdata; anything else Nil.
CScriptValue readScriptResult(lua_State* L, int index);

// Pushes a value by its type code. False (nothing pushed) for a type that cannot be passed.
bool pushScriptValue(lua_State* L, const CScriptValue& value);

} // namespace Fenmoor
