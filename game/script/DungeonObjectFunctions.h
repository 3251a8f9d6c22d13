#pragma once

#include <lua5.1/lua.hpp>

// Functions of the `Dungeon` table about the floor's cell objects: conversions, actor, landform
// and item lists, removal, the enemy list, spawning, placement, cell queries, the two action
// requests `arrivalActor` and `enemyLevelUP`, and the sub-table `CellObject`. Handles are
// accepted only for objects that exist; without a current dungeon a function returns its empty
// result (nil, false, 0 or an empty table) and changes nothing.
namespace Fenmoor::ScriptCommand::DungeonObjectFunctions {

int toCellObjectFromActor(lua_State* L);
int toActorFromCellObject(lua_State* L);
int getActorList(lua_State* L);
int getLandformList(lua_State* L);
int removeActor(lua_State* L);
int removeLandform(lua_State* L);
int deleteCellObject(lua_State* L);
int isMaxActor(lua_State* L);
int getMaxActor(lua_State* L);
int isMaxLandform(lua_State* L);
int getMaxLandform(lua_State* L);
int addEnemyList(lua_State* L);
int getEnemyList(lua_State* L);
int getPopEnemyDirectory(lua_State* L);
int getPopEnemyInfo(lua_State* L);
int popEnemy(lua_State* L);
int removeEnemyFromEnemyList(lua_State* L);
int createEnemy(lua_State* L);
int createNonPlayer(lua_State* L);
int createLandform(lua_State* L);
int createItem(lua_State* L);
int putItem(lua_State* L);
int throwItem(lua_State* L);
int getCellObjects(lua_State* L);
int putCellObject(lua_State* L);
int putCellObjectAround(lua_State* L);
int getPlayer(lua_State* L);
int getMovableCellCost(lua_State* L);
int isMovableCellType(lua_State* L);
int isMovable(lua_State* L);
int getRoomFromActor(lua_State* L);
int getRoomActorList(lua_State* L);
int getFloorActorList(lua_State* L);
int getAroundActorList(lua_State* L);
int getAroundItemList(lua_State* L);
int getAroundLandformList(lua_State* L);
int arrivalActor(lua_State* L);
int enemyLevelUP(lua_State* L);
int toPlayerItem(lua_State* L);
int toActorItem(lua_State* L);
int findItemsByItemID(lua_State* L);
int checkActorInCell(lua_State* L);
int checkItemInCell(lua_State* L);
int checkLandformInCell(lua_State* L);
int getItemList(lua_State* L);
int getActorFromUniqueID(lua_State* L);

// The sub-table CellObject.
int getCellObject(lua_State* L);
int getCellObjectType(lua_State* L);
int getCellObjectDrawPosition(lua_State* L);
int getCellObjectVisible(lua_State* L);
int setCellObjectVisible(lua_State* L);

} // namespace Fenmoor::ScriptCommand::DungeonObjectFunctions
