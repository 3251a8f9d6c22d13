#pragma once

#include <lua5.1/lua.hpp>

// The Dungeon table's sub-tables of the floor's services: the monster house and the shop, event
// and adventure scripts, the floor's font and minimap, the turn counter, effects and the
// background movie. Every function works on the current dungeon and, without one, returns its
// empty results and changes nothing.
namespace Fenmoor::ScriptCommand::DungeonServiceFunctions {

int createMonsterHouse(lua_State* L);
int canCreateMonsterHouse(lua_State* L);

int createShop(lua_State* L);
int addShopItem(lua_State* L);
int removeShopItem(lua_State* L);
int getTotalSellPrice(lua_State* L);
int getTotalBuyPrice(lua_State* L);
int sellItem(lua_State* L);
int buyItem(lua_State* L);
int resetShopItem(lua_State* L);
int clearShop(lua_State* L);

int doEventScript(lua_State* L);
int doAdventureScript(lua_State* L);
int drawText(lua_State* L);
int showMiniMap(lua_State* L);
int setMiniMapOffset(lua_State* L);

int setTurnCount(lua_State* L);
int getTurnCount(lua_State* L);
int setSuspend(lua_State* L);
int collectDeadActor(lua_State* L);

int isEffectActive(lua_State* L);
int setEffectActive(lua_State* L);
int addPopupText(lua_State* L);
int addScriptingEffect(lua_State* L);
int addScreenEffect(lua_State* L);
int addActorEffect(lua_State* L);
int addCellEffect(lua_State* L);

int playMovie(lua_State* L);
int stopMovie(lua_State* L);
int isMoviePlaying(lua_State* L);

} // namespace Fenmoor::ScriptCommand::DungeonServiceFunctions
