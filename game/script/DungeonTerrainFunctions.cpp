#include "game/script/DungeonTerrainFunctions.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/actor/ActorStatus.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/PathGrid.h"
#include "game/dungeon/Room.h"
#include "game/item/Item.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/CellObjectArguments.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::ScriptCommand::DungeonTerrainFunctions {

namespace {

namespace Args = ScriptArgs;
using Actor::CActor;
using Dungeon::CDungeon;
using Dungeon::CMap;
using Dungeon::CMapCell;
using Dungeon::CPoint;
using Dungeon::CRoom;

// The landform id of fire: a wall dug beside it becomes hot ground.
constexpr int32_t kLandformFire = 2;
// A line of fire asked without a range reaches this far.
constexpr int32_t kDefaultShotRange = 20;

// The game manager keeps the current dungeon alive while a script of its floor runs, so the
// plain pointer serves the call.
CDungeon* currentDungeon() {
    return getScriptHost()->getDungeon().get();
}

CMap* mapOf(const CDungeon* dungeon) {
    return dungeon != nullptr ? dungeon->getMap().get() : nullptr;
}

CPoint pointArgument(lua_State* L, int index) {
    return {Args::integer(L, index), Args::integer(L, index + 1)};
}

void pushPoint(lua_State* L, CPoint point) {
    Args::pushInteger(L, point.x);
    Args::pushInteger(L, point.y);
}

bool hasFireLandform(const CMapCell& cell) {
    const Dungeon::CCellObject* landform = cell.findObject(Dungeon::CellObjectType_Landform);
    return landform != nullptr &&
           static_cast<const Dungeon::CLandform*>(landform)->getLandformID() == kLandformFire;
}

// The line of fire for objects of the kind (actors or items), from the argument count's
// reading of the shooter, direction, range, landform mode and the two flags.
int shootable(lua_State* L, uint32_t kind) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    const int count = lua_gettop(L);
    CActor* shooter = actorArgument(L, 1);
    int32_t direction = -1;
    int32_t range = kDefaultShotRange;
    int32_t landformMode = 0;
    bool pierce = false;
    bool throughWall = false;
    if (count == 1 || count == 2) {
        direction = shooter != nullptr ? shooter->getActorStatus().getDirection() : -1;
        range = count == 2 ? Args::integer(L, 2) : kDefaultShotRange;
    } else if (count == 6) {
        direction = Args::integer(L, 2);
        range = Args::integer(L, 3);
        landformMode = Args::integer(L, 4);
        pierce = Args::flag(L, 5);
        throughWall = Args::flag(L, 6);
    }
    std::vector<CPoint> points;
    if (count == 1 || count == 2 || count == 6) {
        points =
            dungeon->getShootablePoints(shooter, direction, landformMode, kind, range, pierce, throughWall);
    } else if (shooter != nullptr && shooter->getCell() != nullptr) {
        // No direction to walk: the line is the shooter's own cell.
        points = {shooter->getCell()->getPoint()};
    } else {
        points = {CDungeon::kNonePoint};
    }
    lua_settop(L, 0);
    auto firstOfKind = [dungeon, kind](CPoint point) -> Dungeon::CCellObject* {
        const CMapCell* cell = dungeon->getMap() ? dungeon->getMap()->getCell(point) : nullptr;
        return cell != nullptr ? cell->findObject(kind) : nullptr;
    };
    if (points.size() >= 2) {
        lua_createtable(L, static_cast<int>(points.size()), 0);
        for (size_t i = 0; i < points.size(); ++i) {
            if (Dungeon::CCellObject* object = firstOfKind(points[i])) {
                Args::pushHandle(L, object);
                lua_rawseti(L, -2, static_cast<int>(i + 1));
            }
        }
    } else {
        Dungeon::CCellObject* object = firstOfKind(points.front());
        if (object != nullptr && object != shooter) {
            Args::pushHandle(L, object);
        } else {
            lua_pushnil(L);
        }
    }
    pushPoint(L, points.back());
    Args::pushInteger(L, direction);
    return 4;
}

} // namespace

// A room of the current map, or null (a handle kept past the room's end is refused).
CRoom* roomArgument(lua_State* L, int index, const CMap& map) {
    void* handle = Args::handle(L, index);
    for (uint32_t i = 0; handle != nullptr && i < map.getRoomCount(); ++i) {
        if (map.getRoom(i) == handle) {
            return map.getRoom(i);
        }
    }
    return nullptr;
}

int getShootableActor(lua_State* L) {
    return shootable(L, Dungeon::CellObjectType_Actor);
}

int getShootableItem(lua_State* L) {
    return shootable(L, Dungeon::CellObjectType_Item);
}

int checkActorInSight(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    const int count = lua_gettop(L);
    const bool strict = (count == 3 || count == 4) && Args::flag(L, 3);
    const int32_t range = count == 4 ? Args::integer(L, 4) : 1;
    Args::pushFlag(L,
                   dungeon->checkActorInSight(actorArgument(L, 1), cellObjectArgument(L, 2), strict, range));
    return 1;
}

// (x1, y1, x2, y2, mode): the attacker stands on the first cell.
int checkAttackPossible(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    Args::pushFlag(
        L, dungeon->checkAttackPossible(pointArgument(L, 1), pointArgument(L, 3), Args::integer(L, 5)));
    return 1;
}

int trackAllFloor(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        dungeon->trackAllFloor(Args::flag(L, 1));
    }
    return 0;
}

int track(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon != nullptr) {
        if (const CActor* actor = actorArgument(L, 1)) {
            dungeon->track(actor, CDungeon::kNonePoint);
        }
    }
    return 0;
}

// The whole floor one open room: the border HardWall (unexplored), inner walls and water
// Floor. The room keeps the floor's shop (before its monster house); false when nothing was
// there to break.
int breakingWall(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    CMap* map = mapOf(dungeon);
    if (map == nullptr) {
        return 0;
    }
    const CRoom* house = nullptr;
    const CRoom* shop = nullptr;
    for (uint32_t i = 0; i < map->getRoomCount(); ++i) {
        const CRoom* room = map->getRoom(i);
        if (house == nullptr && room->m_type == Dungeon::RoomType_MonsterHouse) {
            house = room;
        }
        if (shop == nullptr && room->m_type == Dungeon::RoomType_Shop) {
            shop = room;
        }
    }
    const int32_t width = map->getWidth();
    const int32_t height = map->getHeight();
    bool changed = false;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            CMapCell* cell = map->getCell({x, y});
            if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
                cell->setCellType(Dungeon::CellType_HardWall);
                cell->setExplored(false);
            } else if (cell->getCellType() == Dungeon::CellType_Wall ||
                       cell->getCellType() == Dungeon::CellType_Water) {
                cell->setCellType(Dungeon::CellType_Floor);
                changed = true;
            }
        }
    }
    if (!changed) {
        Args::pushFlag(L, false);
        return 1;
    }
    const bool hadHouse = house != nullptr;
    // The records outlive the rooms they came from.
    CRoom whole;
    whole.m_left = 0;
    whole.m_top = 0;
    whole.m_right = width - 1;
    whole.m_bottom = height - 1;
    if (shop != nullptr) {
        whole.m_type = Dungeon::RoomType_Shop;
        whole.m_shop = shop->m_shop;
    } else if (house != nullptr) {
        whole.m_type = Dungeon::RoomType_MonsterHouse;
        whole.m_monsterHouse = house->m_monsterHouse;
    }
    map->clearRoom();
    map->addRoom(whole);
    map->rebuildRooms();
    dungeon->trackAllFloor(true);
    if (hadHouse && dungeon->getPlayer() != nullptr) {
        dungeon->getPlayer()->callEvent("onRoomIn", nullptr);
    }
    Args::pushFlag(L, true);
    return 1;
}

int getRandomRoom(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    if (CRoom* room = dungeon->getRandomRoom()) {
        Args::pushHandle(L, room);
    } else {
        lua_pushnil(L);
    }
    return 1;
}

// (room, forActor, [forItem]): a free cell of the room for an actor or an item.
int getRandomRoomPoint(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    const CMap* map = mapOf(dungeon);
    if (map == nullptr) {
        return 0;
    }
    const bool forActor = Args::flag(L, 2);
    const bool forItem = Args::hasOptional(L, 3) && Args::flag(L, 3);
    const int32_t mode = forActor ? 1 : forItem ? 2 : 0;
    pushPoint(L, dungeon->getRandomRoomPoint(roomArgument(L, 1, *map), mode, Dungeon::CellType_Floor));
    return 2;
}

// (room, unique id): the actor stands in the room or on the ring around it.
int checkRoomActorExist(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    const CMap* map = mapOf(dungeon);
    if (map == nullptr) {
        return 0;
    }
    // Scripts pass the actor's unique id (not its actor id): the room check compares that.
    const auto uniqueID = static_cast<uint32_t>(Args::number(L, 2));
    Args::pushFlag(L, dungeon->checkRoomActorExist(roomArgument(L, 1, *map), uniqueID, true));
    return 1;
}

int setTrapIdentifiable(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon != nullptr) {
        if (CActor* actor = actorArgument(L, 1)) {
            dungeon->setTrapIdentifiable(actor, Args::flag(L, 2));
        }
    }
    return 0;
}

int setFloorIdentifiable(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon != nullptr) {
        if (CActor* actor = actorArgument(L, 1)) {
            dungeon->setFloorIdentifiable(actor, Args::flag(L, 2));
        }
    }
    return 0;
}

// (x, y, anyCellType, [apply]): true when the cell could be dug; no value when it cannot.
// The map's rooms, ponds and path grid are left as they are.
int dig(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    CMap* map = mapOf(dungeon);
    if (map == nullptr) {
        return 0;
    }
    const CPoint point = pointArgument(L, 1);
    CMapCell* cell = map->getCell(point);
    if (cell == nullptr || (!Args::flag(L, 3) && cell->getCellType() != Dungeon::CellType_Wall)) {
        return 0;
    }
    const bool apply = !Args::hasOptional(L, 4) || Args::flag(L, 4);
    uint32_t type = Dungeon::CellType_Floor;
    for (const CPoint step : Dungeon::CPathGrid::kDirections) {
        const CMapCell* around = map->getCell({point.x + step.x, point.y + step.y});
        if (around == nullptr) {
            continue;
        }
        if (around->getCellType() == Dungeon::CellType_Water) {
            type = Dungeon::CellType_Brink;
            break;
        }
        if (hasFireLandform(*around)) {
            type = Dungeon::CellType_Heat;
        }
    }
    if (apply) {
        cell->setCellType(type);
    }
    Args::pushFlag(L, true);
    return 1;
}

// (x, y, force): the first item of the cell that is not a staircase-like fixture (another
// option 1 to 4), or any item with force, leaves the floor; no value when none does.
int burst(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    const CMap* map = mapOf(dungeon);
    if (map == nullptr) {
        return 0;
    }
    const CMapCell* cell = map->getCell(pointArgument(L, 1));
    if (cell == nullptr || cell->getObjectCount() == 0) {
        return 0;
    }
    const bool force = Args::flag(L, 3);
    for (uint32_t slot = 0; slot < CMapCell::kMaxObjects; ++slot) {
        Dungeon::CCellObject* object = cell->getObject(slot);
        if (object == nullptr || object->getCellObjectType() != Dungeon::CellObjectType_Item) {
            continue;
        }
        auto* item = static_cast<Item::CItem*>(object);
        const int32_t option = item->getItemStatus().getAnotherOption();
        if (force || option < 1 || option > 4) {
            dungeon->removeItem(item);
            Args::pushFlag(L, true);
            return 1;
        }
    }
    return 0;
}

int checkCellObjectInActorSight(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    Args::pushFlag(L, dungeon->checkCellObjectInActorSight(cellObjectArgument(L, 1), actorArgument(L, 2)));
    return 1;
}

int checkPointInActorSight(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    const CActor* actor = actorArgument(L, 3);
    Args::pushFlag(L, actor != nullptr && dungeon->checkPointInActorSight(pointArgument(L, 1), actor));
    return 1;
}

// (mover, target, mode): the neighbour of the mover nearest to the target for "Near", else the
// farthest; -1, -1 when it can step nowhere.
int getAroundCell(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    const int32_t mode = Args::narrowText(L, 3) == "Near" ? 0 : 1;
    const CMapCell* cell = dungeon->getAroundCell(actorArgument(L, 1), cellObjectArgument(L, 2), mode);
    pushPoint(L, cell != nullptr ? cell->getPoint() : CDungeon::kNonePoint);
    return 2;
}

} // namespace Fenmoor::ScriptCommand::DungeonTerrainFunctions
