#pragma once

#include <lua5.1/lua.hpp>

// Functions of the `Dungeon` table about the floor's state: its colours, numbers, script and
// music paths and flags, the requests that leave the floor, the message log and the item menu.
// Without a current dungeon every function but `isAvailable` returns no value and changes
// nothing. A text longer than its 127-character field is cut.
namespace Fenmoor::ScriptCommand::DungeonFloorFunctions {

int getBackgroundColor(lua_State* L);
int setBackgroundColor(lua_State* L);
int getFloorNumber(lua_State* L);
int addLogMessage(lua_State* L);
int addBackgroundLog(lua_State* L);
int requestNextDungeon(lua_State* L);
int requestPrevDungeon(lua_State* L);
int setEnableDarkness(lua_State* L);
int getEnableDarkness(lua_State* L);
int setFloorType(lua_State* L);
int getFloorType(lua_State* L);
int setRobber(lua_State* L);
int checkRobber(lua_State* L);
int setDropTableFilePath(lua_State* L);
int getDropTableFilePath(lua_State* L);
int setClearEventScriptFilePath(lua_State* L);
int getClearEventScriptFilePath(lua_State* L);
int jumpScene(lua_State* L);
int setNextSceneType(lua_State* L);
int getBGMFilePath(lua_State* L);
int setBGMFilePath(lua_State* L);
int getPrevDungeonScriptFilePath(lua_State* L);
int getDungeonScriptFilePath(lua_State* L);
int getNextDungeonScriptFilePath(lua_State* L);
int openItemMenu(lua_State* L);
int setBrightFloor(lua_State* L);
int isBrightFloor(lua_State* L);
int isAvailable(lua_State* L);
int setCleared(lua_State* L);
int isCleared(lua_State* L);
int setWallType(lua_State* L);
int getWallType(lua_State* L);

} // namespace Fenmoor::ScriptCommand::DungeonFloorFunctions
