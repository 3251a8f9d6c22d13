#pragma once

#include <lua5.1/lua.hpp>

// Functions of the `Actor` table that call into the actor's own script (its events, its
// validations and methods) or ask for its talk action. Each takes the actor as argument 1; a
// refused actor gives nil results and calls nothing.
namespace Fenmoor::ScriptCommand::ActorScriptCalls {

int callEvent(lua_State* L);
int doValidation(lua_State* L);
int callMethod(lua_State* L);
int talk(lua_State* L);

} // namespace Fenmoor::ScriptCommand::ActorScriptCalls
