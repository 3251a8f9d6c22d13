#include "game/script/DungeonObjectFunctions.h"

#include "game/actor/Actor.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Map.h"
#include "game/item/Item.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

namespace Fenmoor::ScriptCommand::DungeonObjectFunctions {

namespace {

namespace Args = ScriptArgs;
using Dungeon::CDungeon;

// The game manager keeps the current dungeon alive while a script of its floor runs, so the
// plain pointer serves the call.
CDungeon* currentDungeon() {
    return getScriptHost()->getDungeon().get();
}

// The cell at (x, y) of arguments 1 and 2; null outside the map or without a floor.
const Dungeon::CMapCell* cellArgument(lua_State* L, const CDungeon& dungeon) {
    const Dungeon::CMap* map = dungeon.getMap().get();
    return map != nullptr ? map->getCell({Args::integer(L, 1), Args::integer(L, 2)}) : nullptr;
}

} // namespace

int getPlayer(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    if (Actor::CActor* player = dungeon->getPlayer()) {
        Args::pushHandle(L, player);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// (x, y): the first item of the cell's objects in slot order; nil outside the map or when
// none lies there.
int checkItemInCell(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    const Dungeon::CMapCell* cell = cellArgument(L, *dungeon);
    Dungeon::CCellObject* object = cell != nullptr ? cell->findObject(Dungeon::CellObjectType_Item) : nullptr;
    if (object != nullptr) {
        Args::pushHandle(L, static_cast<Item::CItem*>(object));
    } else {
        lua_pushnil(L);
    }
    return 1;
}

} // namespace Fenmoor::ScriptCommand::DungeonObjectFunctions
