#include "game/script/ActorFloorFunctions.h"

#include "game/actor/Actor.h"
#include "game/actor/Player.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MapCell.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

#include <cmath>
#include <memory>

namespace Fenmoor::ScriptCommand::ActorFloorFunctions {

namespace {

namespace Args = ScriptArgs;
using Actor::CActor;
using Dungeon::CPoint;

constexpr int32_t kConditionDebility = 19;
// Below this share of its total maximum life an actor is in a pinch.
constexpr float kPinchShare = 0.3f;
// The landform that keeps enemies from finding a way to the player standing on it.
constexpr int32_t kLandformBarricadeTag = 49;

std::shared_ptr<Dungeon::CDungeon> currentDungeon() {
    return getScriptHost()->getDungeon();
}

CPoint pointArguments(lua_State* L, int index) {
    return {Args::integer(L, index), Args::integer(L, index + 1)};
}

// Whether the player stands on a barricade tag: the first landform on its cell decides.
bool standsOnBarricadeTag(const CActor& player) {
    const Dungeon::CMapCell* cell = player.getCell();
    if (cell == nullptr) {
        return false;
    }
    for (uint32_t slot = 0; slot < Dungeon::CMapCell::kMaxObjects; ++slot) {
        const Dungeon::CCellObject* object = cell->getObject(slot);
        if (object != nullptr && object->getCellObjectType() == Dungeon::CellObjectType_Landform) {
            return static_cast<const Dungeon::CLandform*>(object)->getLandformID() == kLandformBarricadeTag;
        }
    }
    return false;
}

// The path list as a Lua array of {x =, y =}, first step first; the list is emptied.
void pushPathTable(lua_State* L, std::deque<CPoint>& path) {
    lua_createtable(L, static_cast<int>(path.size()), 0);
    for (int index = 1; !path.empty(); ++index) {
        const CPoint step = path.back();
        path.pop_back();
        lua_createtable(L, 0, 2);
        Args::pushInteger(L, step.x);
        lua_setfield(L, -2, "x");
        Args::pushInteger(L, step.y);
        lua_setfield(L, -2, "y");
        lua_rawseti(L, -2, index);
    }
}

} // namespace

// The cell the actor stands on; (-1, -1) while it stands on none.
int getCellPoint(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 2);
    }
    const Dungeon::CMapCell* cell = actor->getCell();
    const CPoint point = cell != nullptr ? cell->getPoint() : CPoint{-1, -1};
    Args::pushInteger(L, point.x);
    Args::pushInteger(L, point.y);
    return 2;
}

// The room that holds the actor's cell; nil in a corridor, on no cell and between floors.
int getRoom(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    const Dungeon::CMapCell* cell = actor != nullptr ? actor->getCell() : nullptr;
    if (cell == nullptr || cell->getRoom() == nullptr || currentDungeon() == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, cell->getRoom());
    return 1;
}

int isThrough(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, actor->isThrough(pointArguments(L, 2)));
    return 1;
}

int isMovable(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, actor->isMovable(pointArguments(L, 2)));
    return 1;
}

int endTurn(lua_State* L) {
    if (CActor* actor = actorArgument(L, 1)) {
        actor->setTurnState(Dungeon::CTurn::TurnState_Waiting);
    }
    return 0;
}

// The player's turn ends through its input layer, which carries the request out at its next
// step; an actor without a layer (any other actor, or the player off the floor) ends its turn
// at once.
int endPlayerTurn(lua_State* L) {
    CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return 0;
    }
    const IGameData* data = CGameManager::getInstance()->getGameData();
    const std::shared_ptr<CActor> player = data ? data->getPlayer() : nullptr;
    auto* playerActor = player.get() == actor ? dynamic_cast<Actor::CPlayer*>(actor) : nullptr;
    if (playerActor != nullptr && playerActor->getPlayerLayer() != nullptr) {
        playerActor->getPlayerLayer()->requestEndTurn();
    } else {
        actor->setTurnState(Dungeon::CTurn::TurnState_Waiting);
    }
    return 0;
}

// Life below 30 % of the total maximum (a quotient that is no number counts too), or debility.
int isPinch(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    const Actor::CActorStatus& status = actor->getActorStatus();
    const float share = status.getLife() / status.getTotalMaxLife();
    Args::pushFlag(L, !(share >= kPinchShare) || actor->isCondition(kConditionDebility));
    return 1;
}

// (actor, target, x, y, straight) -> found[, path]: the search from the actor's cell to (x, y).
// Only an actor standing on the current floor searches; the others find nothing.
int findPath(lua_State* L) {
    CActor* actor = actorArgument(L, 1);
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    const std::shared_ptr<Dungeon::CDungeon> dungeon = currentDungeon();
    const Dungeon::CMapCell* cell = actor->getCell();
    const Dungeon::CMap* map = dungeon != nullptr ? dungeon->getMap().get() : nullptr;
    if (map == nullptr || cell == nullptr || map->getCell(cell->getPoint()) != cell) {
        Args::pushFlag(L, false);
        return 1;
    }
    const CActor* player = dungeon->getPlayer();
    if (player != nullptr && Args::handle(L, 2) == static_cast<const void*>(player) &&
        standsOnBarricadeTag(*player)) {
        Args::pushFlag(L, false);
        return 1;
    }
    const CPoint start = cell->getPoint();
    const CPoint goal = pointArguments(L, 3);
    Dungeon::CPathFinder& finder = actor->getPathFinder();
    bool found = false;
    if (Args::flag(L, 5)) {
        found = finder.findStraightPath(start.x, start.y, goal.x, goal.y);
    } else {
        const Actor::CActorStatus& status = actor->getActorStatus();
        found = finder.findPath(start.x, start.y, goal.x, goal.y, status.getPrevTurnLocationX(),
                                status.getPrevTurnLocationY());
    }
    Args::pushFlag(L, found);
    pushPathTable(L, finder.getPath());
    return 2;
}

int setMarker(lua_State* L) {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = currentDungeon();
    if (dungeon != nullptr && dungeon->getMap() != nullptr) {
        const CPoint point = pointArguments(L, 1);
        dungeon->getMap()->getPathGrid().setMarker(point.x, point.y);
    }
    return 0;
}

int isMarker(lua_State* L) {
    const std::shared_ptr<Dungeon::CDungeon> dungeon = currentDungeon();
    const CPoint point = pointArguments(L, 1);
    Args::pushFlag(L, dungeon != nullptr && dungeon->getMap() != nullptr &&
                          dungeon->getMap()->getPathGrid().isMarker(point.x, point.y));
    return 1;
}

} // namespace Fenmoor::ScriptCommand::ActorFloorFunctions
