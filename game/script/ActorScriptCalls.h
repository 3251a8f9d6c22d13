#pragma once

#include <lua5.1/lua.hpp>

// Functions of the `Actor` table that call into the actor's own script (its events) or ask for
// its talk action; its validations and methods are the ObjectScript calls (ScriptValueArgs).
namespace Fenmoor::ScriptCommand::ActorScriptCalls {

int callEvent(lua_State* L);
int talk(lua_State* L);

} // namespace Fenmoor::ScriptCommand::ActorScriptCalls
