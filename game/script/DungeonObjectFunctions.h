#pragma once

#include <lua5.1/lua.hpp>

// Functions of the `Dungeon` table about the floor's cell objects: the player and what lies on
// a cell. Without a current dungeon they return no value.
namespace Fenmoor::ScriptCommand::DungeonObjectFunctions {

int getPlayer(lua_State* L);
int checkItemInCell(lua_State* L);

} // namespace Fenmoor::ScriptCommand::DungeonObjectFunctions
