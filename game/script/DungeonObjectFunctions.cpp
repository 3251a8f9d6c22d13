/*
 * Lua bindings that let scripts query and change what stands on the current dungeon floor: actors,
 * items, landforms and the cells that hold them. A typical call fetches the dungeon from the
 * script host, turns stack slots into object pointers or points, asks the dungeon, its map or its
 * turn controller, then pushes the answer and returns how many values it pushed. Nothing is stored
 * here between calls; all state belongs to the dungeon and the objects it reaches. Two bindings do
 * not act directly but hand an action object to the action manager. Many optional arguments are
 * recognised by the exact argument count, so counts must be taken before any result is pushed.
 */
#include "game/script/DungeonObjectFunctions.h"

#include "engine/system/LiveObjects.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/ArrivalActorAction.h"
#include "game/dungeon/CellObjectTypeName.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/EnemyLevelUPAction.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/Map.h"
#include "game/dungeon/MapCell.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"
#include "game/script/ActorStatusCommand.h"
#include "game/script/CellObjectArguments.h"
#include "game/script/DungeonTerrainFunctions.h"
#include "game/script/ItemCommand.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Fenmoor::ScriptCommand::DungeonObjectFunctions {

namespace {

namespace Args = ScriptArgs;
using Actor::CActor;
using Dungeon::CDungeon;
using Dungeon::CMapCell;
using Dungeon::CPoint;

// Fixed search range of `putItem` and `throwItem`; no script argument changes it.
constexpr int32_t kPutRange = 3;
// Default range of `putCellObjectAround`, kept apart from the item range because a fifth script
// argument can replace it.
constexpr int32_t kAroundRange = 3;

// The game manager keeps the current dungeon alive while a script of its floor runs.
CDungeon* currentDungeon() {
    // The raw pointer drops the host's ownership, so it must not be kept beyond the running call.
    // It is null without a dungeon, which callers test before using it.
    return getScriptHost()->getDungeon().get();
}

// A point takes two neighbouring stack slots, so the next argument sits at `index + 2`: in
// (directory, x, y, flag) the point starts at 2 and the flag is at 4.
CPoint pointArgument(lua_State* L, int index) {
    return {Args::integer(L, index), Args::integer(L, index + 1)};
}

// Leaves two values on the stack, x below y; a caller has to count both in its return value.
void pushPoint(lua_State* L, CPoint point) {
    Args::pushInteger(L, point.x);
    Args::pushInteger(L, point.y);
}

// Folds a missing dungeon, a missing map and a point without a cell into one null, so callers need
// a single test.
CMapCell* cellAt(CDungeon* dungeon, CPoint point) {
    return dungeon != nullptr && dungeon->getMap() ? dungeon->getMap()->getCell(point) : nullptr;
}

// An optional flag read only at exactly `count` arguments (or one of the counts listed).
bool flagAt(lua_State* L, int index, std::initializer_list<int> counts, bool fallback) {
    // The count is the stack height, so this must run before a binding pushes anything. A surplus
    // argument brings the fallback back: `getActorList(false, 1)` has count 2, which is not in
    // {1}, and therefore includes the dead.
    const int count = lua_gettop(L);
    for (const int at : counts) {
        if (count == at) {
            return Args::flag(L, index);
        }
    }
    return fallback;
}

std::u16string wideText(lua_State* L, int index) {
    // Starts empty, so the result is a valid string whatever `Args::text` writes into it.
    std::u16string text;
    Args::text(L, index, text);
    return text;
}

// A table of the objects with the keys 1..n.
template <typename T> void pushList(lua_State* L, const std::vector<T*>& objects) {
    // The size is only a hint that reserves the array part; an empty vector still gives a table.
    lua_createtable(L, static_cast<int>(objects.size()), 0);
    int key = 0;
    for (T* object : objects) {
        Args::pushHandle(L, object);
        // With the handle on top, the table is at -2. `lua_rawseti` pops the handle, so the table
        // is on top again for the next round and at the end. Incrementing first makes the first
        // key 1.
        lua_rawseti(L, -2, ++key);
    }
}

// Keeps the turn controller's order and skips null entries, so the keys made from the result have
// no gaps. The pointers are borrowed from the controller's list. Without a controller the result
// is empty.
std::vector<CActor*> turnOrderActors(const CDungeon& dungeon, bool includeDead) {
    std::vector<CActor*> actors;
    if (const auto& turns = dungeon.getTurnController()) {
        for (const auto& actor : turns->getActorList()) {
            if (actor && (includeDead || actor->isAlive())) {
                actors.push_back(actor.get());
            }
        }
    }
    return actors;
}

// The first object of the kind on the cell (slot order), or null.
Dungeon::CCellObject* firstOfKind(const CMapCell* cell, uint32_t kind) {
    // The kind asked for decides which downcast is valid on the result: a caller that casts to
    // `CActor` must have asked for `CellObjectType_Actor`.
    return cell != nullptr ? cell->findObject(kind) : nullptr;
}

} // namespace

// --- conversions and lists ---

int toCellObjectFromActor(lua_State* L) {
    // The pointer value goes back unchanged; neither the object nor the dungeon is consulted. An
    // actor and its cell object therefore share one handle value on the script side.
    Args::pushHandle(L, Args::handle(L, 1));
    return 1;
}

// The reverse direction is the same pass-through, so converting there and back yields the starting
// handle.
int toActorFromCellObject(lua_State* L) {
    Args::pushHandle(L, Args::handle(L, 1));
    return 1;
}

// ([includeDead = true]): the turn order's actors, keys 1..n.
int getActorList(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    const bool includeDead = flagAt(L, 1, {1}, true);
    // Without a dungeon an empty vector is pushed, so the script gets a table it can loop over and
    // not nil.
    pushList(L, dungeon != nullptr ? turnOrderActors(*dungeon, includeDead) : std::vector<CActor*>{});
    return 1;
}

int getFloorActorList(lua_State* L) {
    // Runs on the same Lua stack, so the optional flag at index 1 and its count rule apply here
    // too.
    return getActorList(L);
}

// Lists the landforms in the turn controller's order; a missing dungeon or controller gives an
// empty table.
int getLandformList(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    std::vector<Dungeon::CLandform*> landforms;
    if (dungeon != nullptr && dungeon->getTurnController()) {
        for (const auto& landform : dungeon->getTurnController()->getLandformList()) {
            landforms.push_back(landform.get());
        }
    }
    pushList(L, landforms);
    return 1;
}

int removeActor(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    // The handle must resolve to an actor and a dungeon must exist; otherwise the call does
    // nothing and reports nothing to the script.
    if (CActor* actor = actorArgument(L, 1); actor != nullptr && dungeon != nullptr) {
        dungeon->removeActor(actor);
    }
    return 0;
}

int removeLandform(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (Dungeon::CLandform* landform = landformArgument(L, 1); landform != nullptr && dungeon != nullptr) {
        dungeon->removeLandform(landform);
    }
    return 0;
}

int deleteCellObject(lua_State* L) {
    // The deletion is a static function that needs no dungeon object; the current dungeon serves
    // only as a gate that blocks the call between floors.
    if (currentDungeon() != nullptr) {
        CDungeon::deleteCellObject(cellObjectArgument(L, 1));
    }
    return 0;
}

int isMaxActor(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    // False is also the answer without a dungeon, so it does not by itself prove that an actor can
    // be created.
    Args::pushFlag(L, dungeon != nullptr && dungeon->isMaxActor());
    return 1;
}

int getMaxActor(lua_State* L) {
    // A constant of the class, so it is available without a current dungeon.
    Args::pushInteger(L, CDungeon::kMaxActors);
    return 1;
}

int isMaxLandform(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    // As with actors, false also stands for a missing dungeon.
    Args::pushFlag(L, dungeon != nullptr && dungeon->isMaxLandform());
    return 1;
}

int getMaxLandform(lua_State* L) {
    Args::pushInteger(L, CDungeon::kMaxLandforms);
    return 1;
}

// --- the enemy list ---

// (directory, [odds = -1], [grade = 0]): odds read at 2 or 3 arguments, grade at 3.
int addEnemyList(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    // One count governs both options. (directory, 0.5, 2) gives odds 0.5 and grade 2; (directory,
    // 0.5) gives odds 0.5 and grade 0; a fourth argument makes both tests fail and yields -1 and
    // 0.
    const int count = lua_gettop(L);
    const float odds = count == 2 || count == 3 ? Args::single(L, 2) : -1.0f;
    const int32_t grade = count == 3 ? Args::integer(L, 3) : 0;
    dungeon->addEnemyList(wideText(L, 1), odds, grade);
    return 0;
}

int getEnemyList(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    // The table is created before the dungeon test, so the single return value exists in either
    // case.
    lua_newtable(L);
    if (dungeon != nullptr) {
        int key = 0;
        for (const Dungeon::CPopEnemyInfo& entry : dungeon->getEnemyList()) {
            // Only the directory of each entry is listed; odds and grade are exposed by
            // `getPopEnemyInfo`.
            Args::pushText(L, entry.directory.view());
            lua_rawseti(L, -2, ++key);
        }
    }
    return 1;
}

int getPopEnemyDirectory(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    // Without a dungeon this gives an empty text, where `getPopEnemyInfo` gives nil.
    Args::pushText(L, dungeon != nullptr ? dungeon->getPopEnemyDirectory() : std::u16string());
    return 1;
}

int getPopEnemyInfo(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    const std::optional<Dungeon::CPopEnemyInfo> entry =
        dungeon != nullptr ? dungeon->getPopEnemyInfo() : std::nullopt;
    // An empty optional covers both a missing dungeon and a dungeon that offers no entry.
    if (!entry) {
        return Args::pushNils(L, 1);
    }
    // Reserves three hash fields and no array part. The field names match the arguments of
    // `addEnemyList`: the entry's `rate` appears as "odds" and its `value` as "grade".
    lua_createtable(L, 0, 3);
    Args::pushText(L, entry->directory.view());
    lua_setfield(L, -2, "dataDirectory");
    Args::pushNumber(L, entry->rate);
    lua_setfield(L, -2, "odds");
    Args::pushInteger(L, entry->value);
    lua_setfield(L, -2, "grade");
    return 1;
}

int popEnemy(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    CActor* enemy = dungeon != nullptr ? dungeon->popEnemy(false) : nullptr;
    // A missing dungeon and a call that produced no enemy both end as nil, so scripts must test
    // the result.
    if (enemy == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, enemy);
    return 1;
}

int removeEnemyFromEnemyList(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (const CActor* actor = actorArgument(L, 1); actor != nullptr && dungeon != nullptr) {
        // The list is searched by data directory, and the actor only supplies that text. Any actor
        // with the same directory names the same entry.
        dungeon->removeEnemyFromEnemyList(actor->getDataDirectory());
    }
    return 0;
}

// --- spawning ---

// (directory, x, y, [actAtOnce = false]): the flag read at exactly four arguments.
template <typename Create> int spawn(lua_State* L, Create create) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return Args::pushNils(L, 1);
    }
    // The count is tested first, so slot 4 is not read when the flag was left out.
    const bool actNow = Args::hasOptional(L, 4) && Args::flag(L, 4);
    // `create` returns a void pointer so that one template can serve both actors and landforms;
    // from here on only the address matters, for the null test and the handle.
    void* made = create(*dungeon, wideText(L, 1), pointArgument(L, 2), actNow);
    if (made == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, made);
    return 1;
}

int createEnemy(lua_State* L) {
    // The explicit `void*` return type makes the lambda fit `spawn`, whatever pointer type the
    // dungeon function returns.
    return spawn(L,
                 [](CDungeon& dungeon, const std::u16string& directory, CPoint point, bool actNow) -> void* {
                     return dungeon.createEnemy(directory, point, actNow);
                 });
}

int createNonPlayer(lua_State* L) {
    return spawn(L,
                 [](CDungeon& dungeon, const std::u16string& directory, CPoint point, bool actNow) -> void* {
                     return dungeon.createNonPlayer(directory, point, actNow);
                 });
}

int createLandform(lua_State* L) {
    return spawn(L,
                 [](CDungeon& dungeon, const std::u16string& directory, CPoint point, bool actNow) -> void* {
                     return dungeon.createLandform(directory, point, actNow);
                 });
}

int createItem(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    // Items are created from a number, not a directory, and take no flag, so `spawn` does not fit.
    // The cast wraps negative input: -1 becomes 4294967295.
    Item::CItem* item = dungeon != nullptr ? dungeon->createItem(static_cast<uint32_t>(Args::integer(L, 1)),
                                                                 pointArgument(L, 2))
                                           : nullptr;
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, item);
    return 1;
}

// --- placement ---

int putItem(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    Item::CItem* item = itemArgument(L, 1);
    if (dungeon == nullptr || item == nullptr) {
        // Failure is reported as the none point and not as nil, so the script receives two
        // integers on every path.
        pushPoint(L, CDungeon::kNonePoint);
        return 2;
    }
    // Pushes the point the dungeon reports, which may differ from the requested one. The flag in
    // slot 4 is read whatever the argument count.
    pushPoint(L, dungeon->putItem(item, pointArgument(L, 2), Args::flag(L, 4), kPutRange));
    return 2;
}

int throwItem(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    Item::CItem* item = itemArgument(L, 1);
    if (dungeon == nullptr || item == nullptr) {
        pushPoint(L, CDungeon::kNonePoint);
        return 2;
    }
    // The same placement as `putItem`, with the flag fixed to true, so a fourth argument has no
    // effect.
    pushPoint(L, dungeon->putItem(item, pointArgument(L, 2), true, kPutRange));
    return 2;
}

// (x, y) -> the cell's object count and its slots (a handle for CellObject.getCellObject); 0
// and a null handle outside the map.
int getCellObjects(lua_State* L) {
    const CMapCell* cell = cellAt(currentDungeon(), pointArgument(L, 1));
    if (cell == nullptr) {
        Args::pushInteger(L, 0);
        Args::pushHandle(L, nullptr);
        return 2;
    }
    Args::pushInteger(L, static_cast<int32_t>(cell->getObjectCount()));
    // The second value is the address of the cell itself. `getCellObject` compares it with the
    // current map's cells, so pushing another address here would make every slot lookup give nil.
    Args::pushHandle(L, cell);
    return 2;
}

// (object, x, y, [force = true]): the force read at exactly four arguments.
int putCellObject(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    Dungeon::CCellObject* object = cellObjectArgument(L, 1);
    const bool force = flagAt(L, 4, {4}, true);
    // The tests short-circuit: the dungeon is asked only when both it and the object exist, and a
    // missing one reads as false.
    Args::pushFlag(L, dungeon != nullptr && object != nullptr &&
                          dungeon->putCellObject(object, pointArgument(L, 2), force));
    return 1;
}

// (object, x, y, [force = true], [range = 3]) -> found, x, y.
int putCellObjectAround(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    Dungeon::CCellObject* object = cellObjectArgument(L, 1);
    // Force is read at four or five arguments, the range only at five. (object, x, y, false, 1)
    // gives force false and range 1; (object, x, y, false) keeps range 3.
    const bool force = flagAt(L, 4, {4, 5}, true);
    const int32_t range = Args::hasOptional(L, 5) ? Args::integer(L, 5) : kAroundRange;
    const CPoint placed = dungeon != nullptr && object != nullptr
                              ? dungeon->putCellObjectAround(object, pointArgument(L, 2), force, range)
                              : CDungeon::kNonePoint;
    // Success is derived from the point: anything but the none point counts as placed. The
    // coordinates follow even on failure, so the result count stays 3.
    Args::pushFlag(L, placed != CDungeon::kNonePoint);
    pushPoint(L, placed);
    return 3;
}

int getPlayer(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        // No dungeon returns no value at all, while a dungeon without a player returns nil. An
        // assignment sees nil in both cases, but the number of results differs.
        return 0;
    }
    if (dungeon->getPlayer() == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, dungeon->getPlayer());
    return 1;
}

// (actor, x, y) -> the actor's whole movement byte for the cell's type; 0 outside the map.
int getMovableCellCost(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    const CMapCell* cell = cellAt(currentDungeon(), pointArgument(L, 2));
    // An actor handle that does not resolve also gives 0, so 0 does not show which argument
    // failed.
    Args::pushInteger(L, actor != nullptr && cell != nullptr ? actor->getMovableCellType(cell->getCellType())
                                                             : 0);
    return 1;
}

int isMovableCellType(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    const CMapCell* cell = cellAt(currentDungeon(), pointArgument(L, 2));
    const uint8_t entry =
        actor != nullptr && cell != nullptr ? actor->getMovableCellType(cell->getCellType()) : 0;
    // Only the bits under the cost mask count, whereas `getMovableCellCost` pushes the byte
    // unmasked. The fallback entry 0 makes a missing actor or cell read as false.
    Args::pushFlag(L, (entry & CActor::kMovableCostMask) != 0);
    return 1;
}

int isMovable(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    CActor* actor = actorArgument(L, 1);
    // The flag in slot 4 is read whatever the argument count. A missing dungeon or actor gives
    // false before the point is read.
    Args::pushFlag(L, dungeon != nullptr && actor != nullptr &&
                          dungeon->isMovable(actor, pointArgument(L, 2), Args::flag(L, 4)));
    return 1;
}

// --- rooms and neighbours ---

int getRoomFromActor(lua_State* L) {
    const CActor* actor = actorArgument(L, 1);
    // The room is found through the actor's own cell, not through coordinates. An actor that is on
    // no cell, or whose cell belongs to no room, gives nil.
    const CMapCell* cell = actor != nullptr && currentDungeon() != nullptr ? actor->getCell() : nullptr;
    if (cell == nullptr || cell->getRoom() == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, cell->getRoom());
    return 1;
}

// (room, actor type, [includeDead = true]).
int getRoomActorList(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    // A room handle is resolved against the current map, so the map must exist before
    // `roomArgument` may be called.
    const Dungeon::CRoom* room = dungeon != nullptr && dungeon->getMap()
                                     ? DungeonTerrainFunctions::roomArgument(L, 1, *dungeon->getMap())
                                     : nullptr;
    const bool includeDead = flagAt(L, 3, {3}, true);
    std::vector<CActor*> actors;
    if (room != nullptr) {
        for (CActor* actor : dungeon->getRoomActorList(room, Args::integer(L, 2))) {
            // Dropping nulls and, on request, the dead before pushing keeps the keys gapless from
            // 1.
            if (actor != nullptr && (includeDead || actor->isAlive())) {
                actors.push_back(actor);
            }
        }
    }
    pushList(L, actors);
    return 1;
}

// Keys direction + 1 for the neighbours that give something.
template <typename T, typename Keep> void pushAround(lua_State* L, const std::vector<T*>& around, Keep keep) {
    lua_newtable(L);
    for (size_t direction = 0; direction < around.size(); ++direction) {
        // `keep` runs only after the null test, so predicates may dereference their argument.
        // Skipped directions leave holes: with neighbours only in directions 0 and 3 the keys are
        // 1 and 4, so scripts should walk the table with `pairs` and not rely on its length.
        if (around[direction] != nullptr && keep(around[direction])) {
            Args::pushHandle(L, around[direction]);
            lua_rawseti(L, -2, static_cast<int>(direction) + 1);
        }
    }
}

int getAroundActorList(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    const bool includeDead = flagAt(L, 3, {3}, true);
    const CPoint at = pointArgument(L, 1);
    // The predicate drops dead actors without shifting the others, since each key comes from the
    // direction.
    pushAround(L, dungeon != nullptr ? dungeon->getAroundActorList(at.x, at.y) : std::vector<CActor*>{},
               [includeDead](const CActor* actor) { return includeDead || actor->isAlive(); });
    return 1;
}

// (x, y, [allTypes]): all types read at exactly three arguments, as an integer (non-zero true).
int getAroundItemList(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    const bool allTypes = Args::hasOptional(L, 3) && Args::integer(L, 3) != 0;
    const CPoint at = pointArgument(L, 1);
    pushAround(L, dungeon != nullptr ? dungeon->getAroundItemList(at.x, at.y) : std::vector<Item::CItem*>{},
               [allTypes](const Item::CItem* item) { return allTypes || item->getItemType() == 0; });
    return 1;
}

int getAroundLandformList(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    const CPoint at = pointArgument(L, 1);
    pushAround(L,
               dungeon != nullptr ? dungeon->getAroundLandformList(at.x, at.y)
                                  : std::vector<Dungeon::CLandform*>{},
               [](const Dungeon::CLandform*) { return true; });
    // Nothing is filtered, so a missing key means that the dungeon returned no landform for that
    // direction.
    return 1;
}

// --- action requests ---

// (directory, x, y, [skipFirstTurn = false], [grade = 0], [replaceOccupant = false]): at 4
// arguments the skip, at 5 also the grade, at 6 all three. The action's first-turn flag is the
// opposite of skipping it.
int arrivalActor(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr || !dungeon->getActionManager()) {
        return 0;
    }
    const int count = lua_gettop(L);
    // The three options build on one count. (directory, 5, 7, true, 2) has count 5: skip is true,
    // so the action gets first-turn false, with grade 2 and replace false. Seven arguments match
    // no test and leave every default.
    const bool skip = count >= 4 && count <= 6 && Args::flag(L, 4);
    const int32_t grade = count == 5 || count == 6 ? Args::integer(L, 5) : 0;
    const bool replace = count == 6 && Args::flag(L, 6);
    // The manager shares ownership of the action. The call returns no value, so the script gets no
    // handle for the arriving actor here.
    dungeon->getActionManager()->pushAction(std::make_shared<Action::CArrivalActorAction>(
        wideText(L, 1), pointArgument(L, 2), !skip, grade, replace));
    return 0;
}

// (enemy, grade, [flag = true]): the flag read at exactly three arguments.
int enemyLevelUP(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    CActor* enemy = actorArgument(L, 1);
    // All three are needed before an action is built; otherwise the request is dropped without a
    // result for the script.
    if (dungeon == nullptr || enemy == nullptr || !dungeon->getActionManager()) {
        return 0;
    }
    const bool flag = flagAt(L, 3, {3}, true);
    dungeon->getActionManager()->pushAction(
        std::make_shared<Action::CEnemyLevelUPAction>(enemy, Args::integer(L, 2), flag));
    return 0;
}

// --- items ---

int toPlayerItem(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (Item::CItem* item = itemArgument(L, 1); item != nullptr && dungeon != nullptr) {
        dungeon->toPlayerItem(item);
    }
    return 0;
}

int toActorItem(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    Item::CItem* item = itemArgument(L, 1);
    CActor* actor = actorArgument(L, 2);
    // Both handles must resolve and a dungeon must exist; otherwise no transfer is requested.
    if (item != nullptr && actor != nullptr && dungeon != nullptr) {
        dungeon->toActorItem(item, actor);
    }
    return 0;
}

// (item ID) -> keys 1..n: the first item on each cell found, absent when that cell has none;
// nil when no cell is found.
int findItemsByItemID(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    // The search yields cells, not items, so each cell has to be looked up again below. The ID is
    // read only when a dungeon exists.
    const std::vector<CPoint> cells =
        dungeon != nullptr ? dungeon->findItemsByItemID(static_cast<uint32_t>(Args::integer(L, 1)))
                           : std::vector<CPoint>{};
    if (cells.empty()) {
        return Args::pushNils(L, 1);
    }
    lua_createtable(L, static_cast<int>(cells.size()), 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        if (Dungeon::CCellObject* item =
                firstOfKind(cellAt(dungeon, cells[i]), Dungeon::CellObjectType_Item)) {
            Args::pushHandle(L, item);
            // The key follows the cell's index, not the number of items pushed. With three cells
            // of which the second has no item, the keys are 1 and 3.
            lua_rawseti(L, -2, static_cast<int>(i) + 1);
        }
    }
    return 1;
}

// (x, y, [includeDead = true]): the cell's first actor; nil when it does not qualify.
int checkActorInCell(lua_State* L) {
    // The cast relies on the Actor kind having been asked for. A null stays null through it, so
    // the test below also covers a missing dungeon, a point without a cell and a cell without an
    // actor.
    auto* actor = static_cast<CActor*>(
        firstOfKind(cellAt(currentDungeon(), pointArgument(L, 1)), Dungeon::CellObjectType_Actor));
    const bool includeDead = flagAt(L, 3, {3}, true);
    if (actor == nullptr || (!includeDead && !actor->isAlive())) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, actor);
    return 1;
}

int checkItemInCell(lua_State* L) {
    if (currentDungeon() == nullptr) {
        // Returns no value without a dungeon, unlike `checkActorInCell` and `checkLandformInCell`,
        // which return nil.
        return 0;
    }
    Dungeon::CCellObject* item =
        firstOfKind(cellAt(currentDungeon(), pointArgument(L, 1)), Dungeon::CellObjectType_Item);
    if (item == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, static_cast<Item::CItem*>(item));
    return 1;
}

// Needs no dungeon test of its own: `cellAt` turns a missing dungeon into a null cell, which ends
// as nil.
int checkLandformInCell(lua_State* L) {
    Dungeon::CCellObject* landform =
        firstOfKind(cellAt(currentDungeon(), pointArgument(L, 1)), Dungeon::CellObjectType_Landform);
    if (landform == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, static_cast<Dungeon::CLandform*>(landform));
    return 1;
}

// (all): the floor items lying on a cell; only plain items without `all`.
int getItemList(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    const bool all = Args::flag(L, 1);
    std::vector<Item::CItem*> items;
    if (dungeon != nullptr) {
        for (const auto& item : dungeon->getFloorItems()) {
            // The list can hold items that are on no cell, and these are skipped even with `all`;
            // that flag lifts only the plain-item test.
            if (item && item->getCell() != nullptr && (all || item->isPlainItem())) {
                items.push_back(item.get());
            }
        }
    }
    pushList(L, items);
    return 1;
}

int getActorFromUniqueID(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    // Read as a double because unique IDs use the full unsigned 32-bit range: 3000000000 would not
    // fit a signed 32-bit integer.
    const double number = Args::number(L, 1);
    // The range is checked before the cast, since converting a double outside the target type is
    // undefined in C++. The upper bound is 2^32 and is excluded. -1 and NaN give nil; a fraction
    // is cut, so 7.9 looks up ID 7.
    CActor* actor =
        dungeon != nullptr && dungeon->getTurnController() && number >= 0.0 && number < 4294967296.0
            ? dungeon->getTurnController()->getActorFromUniqueID(static_cast<uint32_t>(number))
            : nullptr;
    if (actor == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, actor);
    return 1;
}

// --- CellObject ---

// (slots, index) -> the object in slot index 0..3 of a cell of the current map; nil for an
// empty slot, an index outside 0..3 or slots of no cell of the map.
int getCellObject(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    const void* slots = Args::handle(L, 1);
    const int32_t index = Args::integer(L, 2);
    // The index is tested while still signed, so a negative one is refused before the later cast
    // could turn it into a huge unsigned value.
    if (dungeon == nullptr || !dungeon->getMap() || slots == nullptr || index < 0 ||
        index >= static_cast<int32_t>(CMapCell::kMaxObjects)) {
        return Args::pushNils(L, 1);
    }
    const std::vector<CMapCell>& cells = dungeon->getMap()->getCells();
    const CMapCell* cell = nullptr;
    if (!cells.empty()) {
        // The handle is a bare address from the script, so it is compared as an integer and not
        // dereferenced until it proves to be a cell.
        const auto at = reinterpret_cast<uintptr_t>(slots);
        const auto first = reinterpret_cast<uintptr_t>(cells.data());
        const auto end = reinterpret_cast<uintptr_t>(cells.data() + cells.size());
        // The address must lie inside the cell array and at the start of an element. With a base
        // of 1000 and a cell size of 64, for illustration, 1128 has offset 128 and is cell 2,
        // while 1130 leaves remainder 2 and is refused.
        if (at >= first && at < end && (at - first) % sizeof(CMapCell) == 0) {
            cell = static_cast<const CMapCell*>(slots);
        }
    }
    Dungeon::CCellObject* object = cell != nullptr ? cell->getObject(static_cast<uint32_t>(index)) : nullptr;
    if (object == nullptr) {
        return Args::pushNils(L, 1);
    }
    Args::pushHandle(L, object);
    return 1;
}

int getCellObjectType(lua_State* L) {
    const Dungeon::CCellObject* object = cellObjectArgument(L, 1);
    // A handle that does not resolve is named as type 0, so the script gets a text and never nil.
    Args::pushText(L, Dungeon::getCellObjectTypeName(object != nullptr ? object->getCellObjectType() : 0));
    return 1;
}

int getCellObjectDrawPosition(lua_State* L) {
    const Dungeon::CCellObject* object = cellObjectArgument(L, 1);
    if (object == nullptr) {
        // Two nils match the two coordinates of the normal path, so the result count does not
        // depend on the handle.
        return Args::pushNils(L, 2);
    }
    const Dungeon::CDrawPosition position = object->getDrawPosition();
    Args::pushNumber(L, position.x);
    Args::pushNumber(L, position.y);
    return 2;
}

int getCellObjectVisible(lua_State* L) {
    const Dungeon::CCellObject* object = cellObjectArgument(L, 1);
    if (object == nullptr) {
        // Nil marks a handle that did not resolve and stays distinct from false, which means a
        // hidden object; a plain truth test in Lua treats both alike.
        return Args::pushNils(L, 1);
    }
    Args::pushFlag(L, object->isVisible());
    return 1;
}

int setCellObjectVisible(lua_State* L) {
    // An unresolved handle is ignored, and the flag in slot 2 is then not read.
    if (Dungeon::CCellObject* object = cellObjectArgument(L, 1)) {
        object->setVisible(Args::flag(L, 2));
    }
    return 0;
}

} // namespace Fenmoor::ScriptCommand::DungeonObjectFunctions
