#pragma once

#include <lua5.1/lua.hpp>

namespace Fenmoor::Dungeon {
class CCellObject;
class CLandform;
} // namespace Fenmoor::Dungeon

namespace Fenmoor::ScriptCommand {

// The live landform of argument `index`, or null for anything else (a removed and released
// landform included).
Dungeon::CLandform* landformArgument(lua_State* L, int index);
// A live actor, item or landform of argument `index`, as the cell object it is; null for
// anything else.
Dungeon::CCellObject* cellObjectArgument(lua_State* L, int index);

} // namespace Fenmoor::ScriptCommand
