#pragma once

#include <lua5.1/lua.hpp>

// Functions of the `Actor` table about the actor on the current floor: its cell and room, its
// moves, its turn and path finding. Each takes the actor as argument 1 (the markers take a
// cell); a refused actor gives nil results, and without a current dungeon the functions that
// need one give false or nil.
namespace Fenmoor::ScriptCommand::ActorFloorFunctions {

int getCellPoint(lua_State* L);
int getRoom(lua_State* L);
int isThrough(lua_State* L);
int isMovable(lua_State* L);
int endTurn(lua_State* L);
int endPlayerTurn(lua_State* L);
int isPinch(lua_State* L);
int findPath(lua_State* L);
int setMarker(lua_State* L);
int isMarker(lua_State* L);

} // namespace Fenmoor::ScriptCommand::ActorFloorFunctions
