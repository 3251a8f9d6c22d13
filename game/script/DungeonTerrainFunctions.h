#pragma once

#include <lua5.1/lua.hpp>

// Functions of the `Dungeon` table about the floor's terrain: sight and attack tests, the
// explored marks, rooms and their random points, the cells around an actor, the three terrain
// changes (`dig`, `burst`, `breakingWall`) and the lines of fire. Handles are accepted only for
// objects that exist; without a current dungeon every function returns no value.
namespace Fenmoor::Dungeon {
class CMap;
class CRoom;
} // namespace Fenmoor::Dungeon

namespace Fenmoor::ScriptCommand::DungeonTerrainFunctions {

// A room of the map, or null (a handle kept past the room's end is refused).
Dungeon::CRoom* roomArgument(lua_State* L, int index, const Dungeon::CMap& map);

int getShootableActor(lua_State* L);
int getShootableItem(lua_State* L);
int checkActorInSight(lua_State* L);
int checkAttackPossible(lua_State* L);
int trackAllFloor(lua_State* L);
int track(lua_State* L);
int breakingWall(lua_State* L);
int getRandomRoom(lua_State* L);
int getRandomRoomPoint(lua_State* L);
int checkRoomActorExist(lua_State* L);
int setTrapIdentifiable(lua_State* L);
int setFloorIdentifiable(lua_State* L);
int dig(lua_State* L);
int burst(lua_State* L);
int checkCellObjectInActorSight(lua_State* L);
int checkPointInActorSight(lua_State* L);
int getAroundCell(lua_State* L);

} // namespace Fenmoor::ScriptCommand::DungeonTerrainFunctions
