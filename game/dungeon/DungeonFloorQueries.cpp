/*
 * Answers questions about the dungeon floor as it stands: who sees what, what lies around a cell,
 * which actors or points a room holds and where a shot ends. The queries read the map's cells and
 * rooms, mostly through getCell and the find helpers, and step between neighbours in the order of
 * CPathGrid::kDirections. The exploration part writes instead: it marks cells explored, objects
 * visible and identify bits on actors, and the view check later reads the floor bit back. Random
 * choices are drawn through the game manager, so calling such a query also uses up a draw.
 */
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/settings/GameSetting.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/PathGrid.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"

#include <algorithm>
#include <cstdlib>

namespace Fenmoor::Dungeon {

namespace {

// The condition number that hides an actor from checkActorExistInSight.
constexpr int32_t kConditionStealth = 12;

CPoint offset(CPoint point, CPoint step) {
    return {point.x + step.x, point.y + step.y};
}

// Reads, changes and writes back one bit, so the trap and floor bits can be switched independently
// of each other.
void setIdentifyBit(Actor::CActor& actor, uint32_t bit, bool flag) {
    const uint32_t flags = actor.getIdentifyFlags();
    actor.setIdentifyFlags(flag ? flags | bit : flags & ~bit);
}

// The room plus a ring of one cell, so its surrounding walls and doorways count as inside: a room
// with columns 3 to 6 accepts x from 2 to 7.
bool inWidenedRoom(const CRoom& room, CPoint point) {
    return point.x >= room.m_left - 1 && point.x <= room.m_right + 1 && point.y >= room.m_top - 1 &&
           point.y <= room.m_bottom + 1;
}

} // namespace

// A room's rectangle, widened by a margin, cut to the map: a stored room may reach far outside
// it, and only the cells that exist are visited (an empty area when nothing is left).
CDungeon::CRect CDungeon::clippedRoomArea(const CRoom& room, int32_t margin) const {
    // Right and bottom lie before left and top, so an inclusive loop over this area runs zero
    // times.
    if (!m_pMap) {
        return {0, 0, -1, -1};
    }
    // The sums are made in 64 bits because a stored edge near the limits of int32_t would overflow
    // once the margin is applied.
    const auto clip = [](int64_t value, int64_t low, int64_t high) {
        return static_cast<int32_t>(std::clamp<int64_t>(value, low, high));
    };
    const int64_t width = m_pMap->getWidth();
    const int64_t height = m_pMap->getHeight();
    // Left and top may reach one past the last cell, right and bottom one before the first, so a
    // room wholly outside comes out empty. On a map 10 wide with no margin, columns 20 to 25
    // become 10 to 9, and columns -8 to -4 become 0 to -1. Columns -5 to 3 with a margin of 1
    // become 0 to 4.
    return {clip(int64_t{room.m_left} - margin, 0, width), clip(int64_t{room.m_top} - margin, 0, height),
            clip(int64_t{room.m_right} + margin, -1, width - 1),
            clip(int64_t{room.m_bottom} + margin, -1, height - 1)};
}

// --- sight ---

bool CDungeon::isPlayer(const Actor::CActor* actor) const {
    // The null test matters while no player is set: a null actor would otherwise equal the null
    // m_pPlayer.
    return actor != nullptr && actor == m_pPlayer;
}

// The tests run from the widest sight to the narrowest, and their order decides the answer:
// identify flag, bright floor, the actor's own room, then plain distance. ignoreFlags skips the
// first two, which need no position at all.
bool CDungeon::checkPointInView(const Actor::CActor* actor, CPoint point, bool ignoreFlags,
                                int32_t range) const {
    if (actor == nullptr) {
        return false;
    }
    const CMapCell* actorCell = actor->getCell();
    const CRoom* room = actorCell != nullptr ? actorCell->getRoom() : nullptr;
    // An actor other than the player standing in a doorway sees the room it stands at.
    if (room == nullptr && actorCell != nullptr && !isPlayer(actor)) {
        // The first neighbour with a room wins, so an actor between two rooms is given the one
        // that comes earlier in kDirections.
        for (const CPoint step : CPathGrid::kDirections) {
            const CMapCell* neighbour = getCell(offset(actorCell->getPoint(), step));
            if (neighbour != nullptr && neighbour->getRoom() != nullptr) {
                room = neighbour->getRoom();
                break;
            }
        }
    }
    if (!ignoreFlags) {
        if ((actor->getIdentifyFlags() & Actor::CActor::kIdentifyFloor) != 0) {
            return true;
        }
        // A bright floor gives full sight to the other actors; the player still depends on room
        // and range.
        if (!isPlayer(actor) && m_floorData.isBrightFloor()) {
            return true;
        }
    }
    if (room != nullptr && inWidenedRoom(*room, point)) {
        return true;
    }
    const CMapCell* pointCell = getCell(point);
    // A point in a room that the actor does not see as its own stays hidden even when it is within
    // range, so nobody looks into a room from the corridor beside it by distance alone.
    if (pointCell != nullptr && pointCell->getRoom() != nullptr) {
        return false;
    }
    if (actorCell == nullptr) {
        return false;
    }
    const CPoint at = actorCell->getPoint();
    // The range is a square, diagonals included: with range 1, an actor at (5, 5) sees (6, 6) but
    // not (7, 5).
    return std::abs(at.x - point.x) <= range && std::abs(at.y - point.y) <= range;
}

bool CDungeon::checkPointInView(const CCellObject* mover, CPoint point, int32_t range) const {
    // The type is checked before the static_cast, which would be undefined for an item or a
    // landform. Such a mover becomes a null actor and sees nothing.
    const auto* actor = mover != nullptr && mover->getCellObjectType() == CellObjectType_Actor
                            ? static_cast<const Actor::CActor*>(mover)
                            : nullptr;
    return checkPointInView(actor, point, false, range);
}

bool CDungeon::checkActorInSight(const Actor::CActor* actor, const CCellObject* object, bool ignoreFlags,
                                 int32_t range) const {
    if (object == nullptr || object->getCell() == nullptr) {
        return false;
    }
    return checkPointInView(actor, object->getCell()->getPoint(), ignoreFlags, range);
}

// Tests whether the point falls within the game window centred on the object, regardless of rooms,
// walls and identify flags. A zero cell size is refused first because it is the divisor below.
bool CDungeon::checkPointInActorSight(CPoint point, const CCellObject* object) const {
    if (object == nullptr || object->getCell() == nullptr || !m_pMap || m_pMap->getCellSize() == 0) {
        return false;
    }
    const CGameSetting& setting = CGameManager::getInstance()->getSetting();
    const auto cellSize = static_cast<int32_t>(m_pMap->getCellSize());
    const CPoint at = object->getCell()->getPoint();
    // Half the window in whole cells plus a margin of 2, compared strictly: a window 1280 wide
    // with cells of 64 gives 10 + 2, so columns up to 11 away count.
    return std::abs(point.x - at.x) < setting.getWindowWidth() / (2 * cellSize) + 2 &&
           std::abs(point.y - at.y) < setting.getWindowHeight() / (2 * cellSize) + 2;
}

bool CDungeon::checkCellObjectInActorSight(const CCellObject* object, const CCellObject* viewer) const {
    if (object == nullptr || viewer == nullptr || object->getCell() == nullptr) {
        return false;
    }
    return checkPointInActorSight(object->getCell()->getPoint(), viewer);
}

bool CDungeon::checkActorExistInSight(const CCellObject* object) const {
    if (!m_pTurnController) {
        return false;
    }
    for (const auto& actor : m_pTurnController->getActorList()) {
        // The viewer is no company of its own: the player resting alone must see nobody.
        if (actor && actor.get() != object && !actor->isCondition(kConditionStealth) &&
            actor->getCell() != nullptr && checkPointInActorSight(actor->getCell()->getPoint(), object)) {
            return true;
        }
    }
    return false;
}

// --- exploration ---

void CDungeon::track(const Actor::CActor* actor, CPoint previousPoint) {
    // Only the player's steps explore the floor. setupFloor also calls this once after placing
    // him, with kNonePoint as the previous point.
    if (!isPlayer(actor) || actor->getCell() == nullptr || !m_pMap) {
        return;
    }
    const CMapCell* cell = actor->getCell();
    const CPoint at = cell->getPoint();
    if (const CRoom* room = cell->getRoom()) {
        const CMapCell* previous = getCell(previousPoint);
        // A step from an explored room cell means the player was already inside, so the whole
        // rectangle is not walked again on every move.
        if (previous != nullptr && previous->isExplored() && previous->getRoom() != nullptr) {
            return; // the room was revealed before
        }
        for (const CPoint gate : room->m_gates) {
            if (CMapCell* gateCell = getCell(gate)) {
                gateCell->setExplored(true);
            }
        }
        // The clipped area holds only cells that exist, which is why the loop below uses getCell
        // without a null test.
        const CRect area = clippedRoomArea(*room, 0);
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            for (int32_t x = area.left; x <= area.right; ++x) {
                CMapCell* roomCell = getCell({x, y});
                if (isWalkableCellType(roomCell->getCellType())) {
                    roomCell->setExplored(true);
                }
            }
        }
        return;
    }
    // Outside a room only the 3 by 3 block around the player is revealed; at the map's edge some
    // of those cells are missing.
    for (int32_t y = at.y - 1; y <= at.y + 1; ++y) {
        for (int32_t x = at.x - 1; x <= at.x + 1; ++x) {
            CMapCell* around = getCell({x, y});
            if (around != nullptr && isWalkableCellType(around->getCellType())) {
                around->setExplored(true);
            }
        }
    }
}

// Passing false clears the mark on every walkable cell, including those the player explored on
// foot.
void CDungeon::trackAllFloor(bool flag) {
    if (!m_pMap) {
        return;
    }
    for (CMapCell& cell : m_pMap->getCells()) {
        if (isWalkableCellType(cell.getCellType())) {
            cell.setExplored(flag);
        }
    }
}

void CDungeon::setTrapIdentifiable(Actor::CActor* actor, bool flag) {
    if (actor == nullptr) {
        return;
    }
    // For the player the effect is stored in the objects themselves, so it covers what lies on the
    // map at the time of the call. Other actors get only the bit.
    if (isPlayer(actor) && m_pMap) {
        for (CMapCell& cell : m_pMap->getCells()) {
            for (uint32_t slot = 0; slot < cell.getObjectCount(); ++slot) {
                if (CCellObject* object = cell.getObject(slot)) {
                    object->setVisible(flag);
                }
            }
        }
    }
    setIdentifyBit(*actor, Actor::CActor::kIdentifyTrap, flag);
}

void CDungeon::setFloorIdentifiable(Actor::CActor* actor, bool flag) {
    if (actor == nullptr) {
        return;
    }
    // The player's map display follows the explored marks, so they are switched together with the
    // bit that checkPointInView reads.
    if (isPlayer(actor)) {
        trackAllFloor(flag);
    }
    setIdentifyBit(*actor, Actor::CActor::kIdentifyFloor, flag);
}

// --- neighbourhoods ---

void CDungeon::getAroundCellTypes(int32_t x, int32_t y, uint32_t types[8], bool visible[8]) const {
    // Both arrays are indexed by direction, so entry d always belongs to kDirections[d]. A
    // neighbour off the map reads as type 0 with nothing visible.
    for (size_t d = 0; d < CPathGrid::kDirections.size(); ++d) {
        const CMapCell* cell = getCell(offset({x, y}, CPathGrid::kDirections[d]));
        types[d] = cell != nullptr ? cell->getCellType() : 0;
        visible[d] = false;
        for (uint32_t slot = 0; cell != nullptr && slot < cell->getObjectCount(); ++slot) {
            const CCellObject* object = cell->getObject(slot);
            visible[d] = visible[d] || (object != nullptr && object->isVisible());
        }
    }
}

// Keeps one entry per direction, null where nobody stands, so the index tells the direction;
// callers must test each entry.
std::vector<Actor::CActor*> CDungeon::getAroundActorList(int32_t x, int32_t y) const {
    std::vector<Actor::CActor*> list;
    for (const CPoint step : CPathGrid::kDirections) {
        list.push_back(findActor(getCell(offset({x, y}, step))));
    }
    return list;
}

std::vector<Item::CItem*> CDungeon::getAroundItemList(int32_t x, int32_t y) const {
    std::vector<Item::CItem*> list;
    for (const CPoint step : CPathGrid::kDirections) {
        list.push_back(findItem(getCell(offset({x, y}, step))));
    }
    return list;
}

std::vector<CLandform*> CDungeon::getAroundLandformList(int32_t x, int32_t y) const {
    std::vector<CLandform*> list;
    for (const CPoint step : CPathGrid::kDirections) {
        list.push_back(findLandform(getCell(offset({x, y}, step))));
    }
    return list;
}

// Picks the neighbouring cell the mover can step to that is nearest the target (mode 0) or
// farthest from it (mode 1). Null means a bad argument, a missing cell or no free neighbour.
CMapCell* CDungeon::getAroundCell(Actor::CActor* mover, const CCellObject* target, int32_t mode) const {
    if (mover == nullptr || mover->getCell() == nullptr || target == nullptr ||
        target->getCell() == nullptr || (mode != 0 && mode != 1)) {
        return nullptr;
    }
    const CPoint goal = target->getCell()->getPoint();
    std::vector<CMapCell*> best;
    int64_t bestDistance = 0;
    for (const CPoint step : CPathGrid::kDirections) {
        CMapCell* cell = getCell(offset(mover->getCell()->getPoint(), step));
        // The target's own cell is left out, so the answer is beside the target and never on it.
        if (cell == nullptr || cell == target->getCell() || !isMovable(mover, cell->getPoint(), true)) {
            continue;
        }
        const int64_t dx = cell->getPoint().x - goal.x;
        const int64_t dy = cell->getPoint().y - goal.y;
        // Squared distance orders the cells as the real one would and stays exact, so ties are
        // reliable. For a mover at (5, 5) and a target at (8, 5), mode 0 finds (6, 5) alone with
        // 4, while mode 1 finds (4, 4) and (4, 6) tied at 17.
        const int64_t distance = dx * dx + dy * dy;
        const bool better = best.empty() || (mode == 0 ? distance < bestDistance : distance > bestDistance);
        if (better) {
            best.clear();
            bestDistance = distance;
        }
        // A better cell has just emptied the list and starts it anew; an equal one joins it.
        if (better || distance == bestDistance) {
            best.push_back(cell);
        }
    }
    if (best.empty()) {
        return nullptr;
    }
    if (best.size() == 1) {
        return best.front(); // one candidate draws nothing
    }
    const int32_t pick = CGameManager::getInstance()->drawRange(0, static_cast<int32_t>(best.size()) - 1);
    return best[static_cast<size_t>(std::clamp(pick, 0, static_cast<int32_t>(best.size()) - 1))];
}

// --- rooms ---

CRoom* CDungeon::getRandomRoom() const {
    if (!m_pMap || m_pMap->getRoomCount() == 0) {
        return nullptr;
    }
    const int32_t last = static_cast<int32_t>(m_pMap->getRoomCount()) - 1;
    const int32_t pick = CGameManager::getInstance()->drawRange(0, last);
    // The clamp keeps the index valid whatever the draw returns.
    return m_pMap->getRoom(static_cast<uint32_t>(std::clamp(pick, 0, last)));
}

// Mode 1 looks for a cell where an actor can be put, mode 2 for one where an item can; in any
// other mode nothing fits. The result is kNonePoint when no cell qualifies, which callers must
// test before using the point.
CPoint CDungeon::getRandomRoomPoint(const CRoom* room, int32_t mode, uint32_t cellType) const {
    if (room == nullptr) {
        return {0, 0};
    }
    std::vector<CPoint> candidates;
    // Candidates are gathered column by column. The draw is an index into this list, so swapping
    // the loops would turn the same draw into a different point.
    for (int32_t x = room->m_left; x <= room->m_right; ++x) {
        for (int32_t y = room->m_top; y <= room->m_bottom; ++y) {
            const CMapCell* cell = getCell({x, y});
            if (cell == nullptr || cell->getCellType() != cellType) {
                continue;
            }
            const CLandform* landform = findLandform(cell);
            bool fits = false;
            if (mode == 1) {
                fits = findActor(cell) == nullptr &&
                       (landform == nullptr || landform->getStatus().actorStayable != 0);
            } else if (mode == 2) {
                fits = findItem(cell) == nullptr &&
                       (landform == nullptr || landform->getStatus().itemStayable != 0);
            }
            if (fits) {
                candidates.push_back({x, y});
            }
        }
    }
    if (candidates.empty()) {
        return kNonePoint;
    }
    const int32_t last = static_cast<int32_t>(candidates.size()) - 1;
    const int32_t pick = CGameManager::getInstance()->drawRange(0, last);
    return candidates[static_cast<size_t>(std::clamp(pick, 0, last))];
}

std::vector<Actor::CActor*> CDungeon::getRoomActorList(const CRoom* room, int32_t actorType) const {
    std::vector<Actor::CActor*> list;
    if (room == nullptr) {
        return list;
    }
    // The margin of 1 takes in actors standing in the doorways. An actorType of 0 accepts every
    // type.
    const CRect area = clippedRoomArea(*room, 1);
    for (int32_t x = area.left; x <= area.right; ++x) {
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            Actor::CActor* actor = findActor(getCell({x, y}));
            if (actor != nullptr && (actorType == 0 || actor->getActorType() == actorType)) {
                list.push_back(actor);
            }
        }
    }
    return list;
}

bool CDungeon::checkRoomActorExist(const CRoom* room, uint32_t uniqueID, bool widen) const {
    if (room == nullptr) {
        return false;
    }
    // Without widen an actor in a doorway outside the rectangle is not found; with it the area
    // matches that of getRoomActorList.
    const CRect area = clippedRoomArea(*room, widen ? 1 : 0);
    for (int32_t x = area.left; x <= area.right; ++x) {
        for (int32_t y = area.top; y <= area.bottom; ++y) {
            const Actor::CActor* actor = findActor(getCell({x, y}));
            if (actor != nullptr && actor->getUniqueID() == uniqueID) {
                return true;
            }
        }
    }
    return false;
}

// --- lines ---

std::vector<CPoint> CDungeon::getShootablePoints(const CCellObject* shooter, int32_t direction,
                                                 int32_t throughMode, uint32_t kind, int32_t range,
                                                 bool collectAll, bool passWalls) const {
    // The result is never empty: its last point is where the walk ended, or kNonePoint for a
    // missing shooter, a shooter without a cell or a bad direction. With collectAll the points of
    // the hits come before it in walking order.
    std::vector<CPoint> points;
    CPoint landing = kNonePoint;
    if (shooter != nullptr && shooter->getCell() != nullptr && direction >= 0 &&
        direction < static_cast<int32_t>(CPathGrid::kDirections.size())) {
        // A walk that cannot take its first step (the map's edge, range 0) ends where it began.
        landing = shooter->getCell()->getPoint();
        const CPoint step = CPathGrid::kDirections[static_cast<size_t>(direction)];
        const CPoint start = shooter->getCell()->getPoint();
        CPoint current = start;
        for (;;) {
            const CPoint next = offset(current, step);
            // A range of -1 means no limit, and the walk then ends at the map's edge at the
            // latest. With range 2, a shot going right from (2, 3) reaches (4, 3) and stops before
            // (5, 3).
            if (range != -1 && (std::abs(next.x - start.x) > range || std::abs(next.y - start.y) > range)) {
                break;
            }
            const CMapCell* cell = getCell(next);
            if (cell == nullptr) {
                break;
            }
            // Set before the obstacle tests, so a blocking landform is itself the landing point,
            // whereas a wall moves the landing back by one cell.
            landing = next;
            if (const CLandform* landform = findLandform(cell)) {
                const CLandformParameter& status = landform->getStatus();
                // throughMode chooses which of the landform's permissions counts: shot, actor or
                // item. This test comes before the wall test, so passWalls does not carry a shot
                // over a blocking landform.
                const bool blocks = (throughMode == 0 && status.shotThrough == 0) ||
                                    (throughMode == 1 && status.actorThrough == 0) ||
                                    (throughMode == 2 && status.itemThrough == 0);
                if (blocks) {
                    break;
                }
            }
            const bool wall =
                cell->getCellType() == CellType_Wall || cell->getCellType() == CellType_HardWall;
            // When the kind sought is an item, an actor stops the walk as a wall does and the
            // landing stays on the cell before him. passWalls lifts both stops.
            if ((wall || (kind == CellObjectType_Item && findActor(cell) != nullptr)) && !passWalls) {
                landing = current;
                break;
            }
            if (cell->findObject(kind) != nullptr) {
                // Without collectAll the first object of the kind ends the walk, and landing
                // already holds its cell.
                if (!collectAll) {
                    break;
                }
                points.push_back(next);
            }
            current = next;
        }
    }
    if (!collectAll) {
        return {landing};
    }
    // A hit on the last cell is already in the list, so the landing is added only when it differs.
    if (points.empty() || points.back() != landing) {
        points.push_back(landing);
    }
    return points;
}

std::vector<CPoint> CDungeon::findItemsByItemID(uint32_t itemID) const {
    std::vector<CPoint> points;
    if (!m_pMap) {
        return points;
    }
    // Gives at most one point per cell, in the map's cell order, and an empty list when no item
    // matches.
    for (const CMapCell& cell : m_pMap->getCells()) {
        const Item::CItem* item = findItem(&cell);
        if (item != nullptr && item->getItemID() == itemID) {
            points.push_back(cell.getPoint());
        }
    }
    return points;
}

} // namespace Fenmoor::Dungeon
