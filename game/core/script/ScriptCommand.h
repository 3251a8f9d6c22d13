#pragma once

#include <lua5.1/lua.hpp>

namespace Fenmoor {

class CScriptController;

// A binding object: gives one Lua state one global table of C functions. A script controller
// binds it to its state (bindState) and then lets it build its table (registerTable); the
// controller keeps the object for the life of the state.
class IScriptCommand {
public:
    virtual bool bindState(lua_State* L) = 0;
    virtual bool registerTable(CScriptController* controller) = 0;
    virtual ~IScriptCommand() = default;
};

// One entry of a registration table: a key and its C function. A table ends with an entry
// whose name is null (the luaL_Reg convention).
using ScriptFunctionEntry = luaL_Reg;

// Stores each function of the registration table into the table on the top of the stack, in
// table order (a key registered twice keeps the later function). Leaves the stack as it was.
void setTableFunctions(lua_State* L, const ScriptFunctionEntry* functions);

// Builds a new table of the functions and stores it as the global `name`, replacing any earlier
// global of that name. Leaves the stack as it was.
void registerGlobalTable(lua_State* L, const char* name, const ScriptFunctionEntry* functions);

// Builds a new table of the functions and stores it under `name` into the table on the top of
// the stack (a sub-table such as Actor.Status). Leaves the stack as it was.
void registerSubTable(lua_State* L, const char* name, const ScriptFunctionEntry* functions);

} // namespace Fenmoor
