#pragma once

#include "game/core/script/ScriptValue.h"

#include <lua5.1/lua.hpp>

#include <vector>

// Arguments and results of the functions that hand values through to an object's own script
// (validations and methods of actors and landforms).
namespace Fenmoor::ScriptArgs {

// The arguments from `first` to the last as script values: booleans, light userdata, numbers
// and texts keep their value; any other type stands as nil in its place.
std::vector<CScriptValue> scriptValues(lua_State* L, int first);
// Pushes a result by its type: boolean, number, text, light userdata, integer; nil otherwise.
void pushScriptResult(lua_State* L, const CScriptValue& value);

} // namespace Fenmoor::ScriptArgs
