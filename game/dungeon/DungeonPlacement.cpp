/*
 * Puts actors, items and landforms on map cells, tests moves and attacks between cells, and passes
 * ownership along when an object changes hands. A cell refers to its objects by raw pointer; the
 * owners are the turn controller, the floor item list, an inventory or the lists of removed
 * objects. Placement therefore goes through putCellObject, which tests first, then tells the
 * landforms, then changes the cells. Removals and transfers take the object off its cell before
 * its owner lets it go, so that no cell keeps a pointer to a freed object. The movement tests
 * change nothing and read the actor's table together with the landform on the cell.
 */
#include "game/actor/Actor.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/PathGrid.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"

#include "engine/system/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Fenmoor::Dungeon {

namespace {

int32_t sign(int32_t value) {
    return (value > 0) - (value < 0);
}

CPoint offset(CPoint point, int32_t dx, int32_t dy) {
    return {point.x + dx, point.y + dy};
}

// The four orthogonal neighbours in the order placement tries them: east, south, west, north.
constexpr CPoint kAroundSteps[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

} // namespace

// --- the objects on a cell ---

Actor::CActor* CDungeon::asActor(CCellObject* object) {
    // The type tag alone decides the cast, so a tag must match the object's real class; null or
    // another kind gives null.
    return object != nullptr && object->getCellObjectType() == CellObjectType_Actor
               ? static_cast<Actor::CActor*>(object)
               : nullptr;
}

Item::CItem* CDungeon::asItem(CCellObject* object) {
    return object != nullptr && object->getCellObjectType() == CellObjectType_Item
               ? static_cast<Item::CItem*>(object)
               : nullptr;
}

CLandform* CDungeon::asLandform(CCellObject* object) {
    return object != nullptr && object->getCellObjectType() == CellObjectType_Landform
               ? static_cast<CLandform*>(object)
               : nullptr;
}

Actor::CActor* CDungeon::findActor(const CMapCell* cell) {
    return cell != nullptr ? asActor(cell->findObject(CellObjectType_Actor)) : nullptr;
}

Item::CItem* CDungeon::findItem(const CMapCell* cell) {
    return cell != nullptr ? asItem(cell->findObject(CellObjectType_Item)) : nullptr;
}

CLandform* CDungeon::findLandform(const CMapCell* cell) {
    return cell != nullptr ? asLandform(cell->findObject(CellObjectType_Landform)) : nullptr;
}

CMapCell* CDungeon::getCell(CPoint point) const {
    return m_pMap ? m_pMap->getCell(point) : nullptr;
}

// --- placement ---

bool CDungeon::putCellObject(CCellObject* object, CPoint point, bool force) {
    // The tests come before the landform calls, so a move they refuse leaves the object on its old
    // cell and no landform hears of it. With force only the terrain test is skipped: the rules on
    // occupants, landforms and room in the cell still hold.
    CMapCell* target = getCell(point);
    if (object == nullptr || target == nullptr) {
        return false;
    }
    const uint32_t kind = object->getCellObjectType();
    Actor::CActor* actor = asActor(object);
    Item::CItem* item = asItem(object);
    if (!force) {
        if (kind == CellObjectType_Actor) {
            // Placing an actor asks for the through bit of its table, while isMovable and
            // getStepFlags ask for the cost bits to let it stand on a cell.
            const uint8_t entry =
                actor != nullptr ? getMovableEntry(actor->getMovableCellTable(), target->getCellType()) : 0;
            if ((entry & kMovableThroughBit) == 0) {
                return false;
            }
        } else if (!isWalkableCellType(target->getCellType())) {
            return false;
        }
    }
    CLandform* targetLandform = findLandform(target);
    // A cell holds at most one object of a kind. The object itself is passed over, so putting it
    // again on the cell it already stands on is not refused.
    for (uint32_t slot = 0; slot < target->getObjectCount(); ++slot) {
        const CCellObject* other = target->getObject(slot);
        if (other != nullptr && other != object && other->getCellObjectType() == kind) {
            return false;
        }
    }
    if (targetLandform != nullptr && targetLandform != object) {
        const CLandformParameter& status = targetLandform->getStatus();
        if ((actor != nullptr && status.actorStayable == 0) ||
            (item != nullptr && status.itemStayable == 0)) {
            return false;
        }
    }
    CMapCell* current = object->getCell();
    // A full cell takes nothing; refused here, before any landform has heard of the move.
    if (current != target && target->getObjectCount() >= CMapCell::kMaxObjects) {
        return false;
    }
    // Both landforms are told while the object is still on its old cell, the one it leaves first.
    // Putting an object on its own cell again tells neither.
    if (current != nullptr && current != target) {
        if (CLandform* oldLandform = findLandform(current)) {
            if (actor != nullptr) {
                oldLandform->onActorOut(actor);
            } else if (item != nullptr) {
                oldLandform->onItemOut(item);
            }
        }
    }
    if (current != target && targetLandform != nullptr) {
        if (actor != nullptr) {
            targetLandform->onActorIn(actor);
        } else if (item != nullptr) {
            targetLandform->onItemIn(item);
        }
    }
    // Leaving comes before joining, so the object is never listed on two cells. On its own cell it
    // gives up a slot and takes it back, which is why the test for a full cell can skip that case.
    deleteCellObject(object);
    return target->addCellObject(object);
}

bool CDungeon::forcePutCellObject(CCellObject* object, CPoint point) {
    return putCellObject(object, point, true);
}

CPoint CDungeon::putCellObjectAround(CCellObject* object, CPoint point, bool force, int32_t range) {
    if (range < 1 || object == nullptr || !m_pMap) {
        return kNonePoint;
    }
    // The point itself comes first, then its four neighbours, and only then does the search go on
    // from those neighbours. Range is the greatest number of orthogonal steps: 1 reaches the
    // neighbours, 2 also the cells two steps away, such as (2,0) or (1,1) from (0,0).
    if (putCellObject(object, point, force)) {
        return point;
    }
    for (const CPoint step : kAroundSteps) {
        const CPoint candidate = offset(point, step.x, step.y);
        if (putCellObject(object, candidate, force)) {
            return candidate;
        }
    }
    Actor::CActor* actor = asActor(object);
    for (const CPoint step : kAroundSteps) {
        const CPoint candidate = offset(point, step.x, step.y);
        const CMapCell* cell = getCell(candidate);
        if (cell == nullptr) {
            continue;
        }
        // Tells whether the search may pass through this neighbour. An actor needs force and a
        // nonzero cost there, so without force it gets no farther than the first four neighbours
        // whatever the range. Other objects pass walkable cells, or any cell on the map with
        // force.
        bool searchOn = false;
        if (object->getCellObjectType() == CellObjectType_Actor) {
            searchOn =
                force && actor != nullptr &&
                (getMovableEntry(actor->getMovableCellTable(), cell->getCellType()) & kMovableCostMask) != 0;
        } else {
            searchOn = force || isWalkableCellType(cell->getCellType());
        }
        if (searchOn) {
            // This goes depth first: from range 3 on, the eastern branch is followed to its end
            // before the southern one starts, so the cell found need not be the nearest.
            const CPoint found = putCellObjectAround(object, candidate, force, range - 1);
            if (found != kNonePoint) {
                return found;
            }
        }
    }
    return kNonePoint;
}

// Only the cell forgets the object. The floor list and the turn order keep it, and an object that
// stands on no cell is left alone.
void CDungeon::deleteCellObject(CCellObject* object) {
    if (object != nullptr && object->getCell() != nullptr) {
        object->getCell()->removeCellObject(object);
    }
}

// --- movement tests ---

bool CDungeon::checkMove(const uint8_t* table, CPoint to, CPoint from) const {
    if (table == nullptr || getCell(to) == nullptr) {
        return false;
    }
    // The none point as origin stands for a mover that stands nowhere yet: only the target
    // is tested. Any other point outside the map is refused.
    const bool noOrigin = from == kNonePoint;
    if (!noOrigin && getCell(from) == nullptr) {
        return false;
    }
    CPoint target = to;
    int32_t sx = 0;
    int32_t sy = 0;
    if (!noOrigin) {
        const int32_t dx = to.x - from.x;
        const int32_t dy = to.y - from.y;
        if (std::abs(dx) > 1) {
            Tavrin::Utility::outputDebugString(u"1Cell以上の移動チェックはできません");
        }
        if (std::abs(dy) > 1) {
            Tavrin::Utility::outputDebugString(u"1Cell以上の移動チェックはできません");
        }
        sx = sign(dx);
        sy = sign(dy);
        // The target is rebuilt from the signs, so a longer distance is tested as one step: from
        // (2,2) to (5,2) tests (3,2). A caller that needs the real target must check the distance
        // itself, as isMovable does.
        target = offset(from, sx, sy);
    }
    const CMapCell* cell = getCell(target);
    if (cell == nullptr || (getStepFlags(table, *cell) & kStepEnterable) == 0) {
        return false;
    }
    if (sx == 0 || sy == 0) {
        return true;
    }
    // A diagonal step may not cut a corner: from (4,4) to (5,5) both (5,4) and (4,5) must exist
    // and let the mover through. They need not be enterable, so a landform that closes a side cell
    // does not block the step.
    const CMapCell* side1 = getCell(offset(from, sx, 0));
    const CMapCell* side2 = getCell(offset(from, 0, sy));
    return side1 != nullptr && side2 != nullptr && (getStepFlags(table, *side1) & kStepThrough) != 0 &&
           (getStepFlags(table, *side2) & kStepThrough) != 0;
}

// The two flags come from separate bits of the table entry, and only the enterable one depends on
// the landform. Actors on the cell are not looked at; isMovable tests for them with isCellFree.
uint8_t CDungeon::getStepFlags(const uint8_t* table, const CMapCell& cell) const {
    const uint8_t entry = getMovableEntry(table, cell.getCellType());
    uint8_t flags = 0;
    if ((entry & kMovableCostMask) != 0) {
        // A landform the actors may not stay on closes its cell.
        const CLandform* landform = findLandform(&cell);
        if (landform == nullptr || landform->getStatus().actorStayable != 0) {
            flags |= kStepEnterable;
        }
    }
    if ((entry & kMovableThroughBit) != 0) {
        flags |= kStepThrough;
    }
    return flags;
}

bool CDungeon::isMovable(Actor::CActor* actor, CPoint point, bool stepMode) const {
    CMapCell* cell = getCell(point);
    if (actor == nullptr || cell == nullptr) {
        return false;
    }
    const uint8_t* table = actor->getMovableCellTable();
    if (stepMode) {
        // The actor's own cell counts as occupied here, so a step onto the spot is refused.
        // Without stepMode the own cell is allowed, and neither distance nor corners matter.
        if (!isCellFree(cell)) {
            return false;
        }
        const CMapCell* from = actor->getCell();
        if (from == nullptr) {
            return checkMove(table, point, kNonePoint);
        }
        // A step reaches the neighbouring cells only. checkMove tests a farther target as the
        // neighbour in its direction, which would let the actor land on any free cell beyond
        // it, walls included.
        const CPoint at = from->getPoint();
        // The coordinates are widened to 64 bits before the subtraction, so that the difference
        // cannot overflow.
        if (std::abs(int64_t{point.x} - at.x) > 1 || std::abs(int64_t{point.y} - at.y) > 1) {
            return false;
        }
        return checkMove(table, point, at);
    }
    if (actor->getCell() != cell && !isCellFree(cell)) {
        return false;
    }
    if ((getMovableEntry(table, cell->getCellType()) & kMovableCostMask) == 0) {
        return false;
    }
    // For another cell isCellFree has already asked this; the test matters for the actor's own
    // cell, which skipped it.
    if (const CLandform* landform = findLandform(cell)) {
        return landform->getStatus().actorStayable != 0;
    }
    return true;
}

bool CDungeon::isCellFree(const CMapCell* cell) {
    if (cell == nullptr) {
        // A missing cell counts as free, so callers must test for it themselves, as isMovable
        // does. Items never make a cell occupied.
        return true;
    }
    if (findActor(cell) != nullptr) {
        return false;
    }
    if (const CLandform* landform = findLandform(cell)) {
        return landform->getStatus().actorStayable != 0;
    }
    return true;
}

bool CDungeon::checkAttackPossible(CPoint from, CPoint to, int32_t mode) const {
    Actor::CActor* actor = findActor(getCell(from));
    if (actor == nullptr) {
        return false;
    }
    if (mode != 1) {
        return true;
    }
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    // Only true diagonals are walked. Equal distances on both axes also guarantee that the loop
    // below lands exactly on the target and ends.
    if (dx == 0 || dy == 0 || std::abs(dx) != std::abs(dy)) {
        return true;
    }
    CPoint current = from;
    while (current != to) {
        const CPoint next = offset(current, sign(dx), sign(dy));
        // Each step on the way must be open to the attacker: from (2,2) to (4,4) it asks for (3,3)
        // from (2,2), then (4,4) from (3,3).
        if (!actor->isThrough(next, current)) {
            return false;
        }
        current = next;
    }
    return true;
}

// Directions run clockwise from 0 for up, with y growing downwards, so right is 2, down 4 and left
// 6. Two equal points give 2, the same as right.
int32_t CDungeon::getDirection(CPoint from, CPoint to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0) {
        return 2;
    }
    constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
    // The angle is measured from straight up; rounding could push the quotient just past 1, where
    // acos has no result, hence the clamp. For a step of (1,1) it is 135 degrees, the sum below is
    // 157.5, and dividing by 45 gives direction 3.
    double angle = std::acos(std::clamp(-dy / length, -1.0, 1.0)) * kDegreesPerRadian;
    // acos covers only 0 to 180 degrees, so the left half is mirrored: a step of (-1,0) gives 90
    // and becomes 270.
    if (dx < 0) {
        angle = 360.0 - angle;
    }
    // Half a sector is added so that each direction is centred on its axis. A step of (-1,-3) lies
    // at about 341.6 degrees; the sum 364.1 wraps to 4.1 and gives 0, up.
    double sum = angle + 22.5;
    if (sum >= 360.0) {
        sum -= 360.0;
    }
    return std::clamp(static_cast<int32_t>(std::floor(sum / 45.0)), 0, 7);
}

// --- the turn order ---

bool CDungeon::isMaxActor() const {
    // Without a turn controller the floor does not count as full, yet addTurnActor still returns
    // false then.
    return m_pTurnController && m_pTurnController->getActorCount() >= kMaxActors;
}

bool CDungeon::isMaxLandform() const {
    return m_pTurnController && m_pTurnController->getLandformCount() >= kMaxLandforms;
}

bool CDungeon::addTurnActor(const std::shared_ptr<Actor::CActor>& actor, bool skipFirstTurn) {
    return m_pTurnController && m_pTurnController->addActor(actor, skipFirstTurn);
}

bool CDungeon::insertTurnActor(const std::shared_ptr<Actor::CActor>& actor, int32_t index,
                               bool skipFirstTurn) {
    return m_pTurnController && m_pTurnController->insertActor(actor, index, skipFirstTurn);
}

// --- removal ---

void CDungeon::removeActor(Actor::CActor* actor) {
    if (actor == nullptr) {
        return;
    }
    // The script hears of the removal first, while the actor still has its cell and its place in
    // the turn order.
    actor->callEvent("onRemove", nullptr);
    deleteCellObject(actor);
    actor->setDrawOffset(CDrawOffset{});
    std::shared_ptr<Actor::CActor> held = m_pTurnController ? m_pTurnController->removeActor(actor) : nullptr;
    // The list takes over the turn controller's ownership, so raw pointers to the actor stay valid
    // until releaseRemoved. An actor that was not in the turn order only loses its cell and is not
    // marked as removed.
    if (held) {
        actor->setRemoved(true);
        m_removedActors.push_back(std::move(held));
    }
}

void CDungeon::removeLandform(CLandform* landform) {
    if (landform == nullptr) {
        return;
    }
    landform->callEvent(u"onRemove", {});
    deleteCellObject(landform);
    landform->setDrawOffset(CDrawOffset{});
    std::shared_ptr<CLandform> held =
        m_pTurnController ? m_pTurnController->removeLandform(landform) : nullptr;
    // Kept alive until releaseRemoved as an actor is, but no removed flag is set.
    if (held) {
        m_removedLandforms.push_back(std::move(held));
    }
}

std::shared_ptr<Item::CItem> CDungeon::takeFloorItem(const Item::CItem* item) {
    auto it = std::find_if(m_floorItems.begin(), m_floorItems.end(),
                           [item](const std::shared_ptr<Item::CItem>& held) { return held.get() == item; });
    if (it == m_floorItems.end()) {
        return nullptr;
    }
    // Moved out before the erase, so the caller becomes the owner. The cell is not touched here;
    // callers clear it beforehand.
    std::shared_ptr<Item::CItem> held = std::move(*it);
    m_floorItems.erase(it);
    return held;
}

bool CDungeon::isFloorItem(const Item::CItem* item) const {
    return std::any_of(m_floorItems.begin(), m_floorItems.end(),
                       [item](const std::shared_ptr<Item::CItem>& held) { return held.get() == item; });
}

std::shared_ptr<Item::CItem> CDungeon::removeItem(Item::CItem* item) {
    // An item that is not on the floor list stays as it is, cell included. Otherwise the caller
    // gets the ownership, and dropping the result may free the item.
    if (item == nullptr || !isFloorItem(item)) {
        return nullptr;
    }
    deleteCellObject(item);
    return takeFloorItem(item);
}

// --- item transfers ---

bool CDungeon::toActorItem(Item::CItem* item, Actor::CActor* actor) {
    if (item == nullptr || actor == nullptr || !isFloorItem(item)) {
        return false;
    }
    deleteCellObject(item);
    actor->addItem(takeFloorItem(item));
    // Goods picked up inside the shop keep their price tag; anywhere else they are the
    // picker's own.
    const CMapCell* playerCell = m_pPlayer != nullptr ? m_pPlayer->getCell() : nullptr;
    // The player's room decides, whichever actor picks the item up. A player on no cell or in no
    // room counts as outside the shop.
    const CRoom* room = playerCell != nullptr ? playerCell->getRoom() : nullptr;
    if (room == nullptr || room->m_type != RoomType_Shop) {
        item->getItemStatus().setShopItemID(Item::CItemStatus::kNoShopItem);
    }
    return true;
}

bool CDungeon::toPlayerItem(Item::CItem* item) {
    if (!toActorItem(item, m_pPlayer)) {
        return false;
    }
    // The message is optional: without a message manager the item is still picked up.
    if (m_pMessageManager) {
        m_pMessageManager->addMessage(CMessageManager::kKindLine, item->getDisplayName(true) + u"を拾った。");
    }
    return true;
}

bool CDungeon::toLandformItem(Item::CItem* item, CLandform* landform) {
    if (item == nullptr || landform == nullptr || !isFloorItem(item)) {
        return false;
    }
    deleteCellObject(item);
    landform->addItem(takeFloorItem(item));
    return true;
}

std::shared_ptr<Item::CItem> CDungeon::takeFromOwner(Item::CItem* item) {
    // An item inside another item is taken out of that one directly, without asking the actors.
    if (item->getParentItem() != nullptr) {
        return Item::CItem::popItemFromItemList(item);
    }
    if (m_pPlayer != nullptr) {
        // The player is asked first and apart from the turn order, then skipped in the loop below.
        // An empty result means the search goes on with the next actor.
        if (auto held = m_pPlayer->removeItem(item)) {
            return held;
        }
    }
    if (m_pTurnController) {
        for (const auto& actor : m_pTurnController->getActorList()) {
            if (actor && actor.get() != m_pPlayer) {
                if (auto held = actor->removeItem(item)) {
                    return held;
                }
            }
        }
    }
    return nullptr;
}

CPoint CDungeon::putItem(Item::CItem* item, CPoint point, bool visible, int32_t range) {
    if (item == nullptr || range <= 0) {
        return kNonePoint;
    }
    const CPoint placed = putCellObjectAround(item, point, false, range);
    if (placed == kNonePoint) {
        // When no cell is found, an item from the floor list leaves the floor, and since the
        // result is dropped here it may be freed: the caller must not count on its pointer
        // afterwards. An item still held by someone stays with its holder.
        removeItem(item);
        return kNonePoint;
    }
    // The item now lies on the floor and belongs to the floor list alone: out of the holder
    // or inventory it came from, so that it is never saved twice.
    if (!isFloorItem(item)) {
        // Only an item new to the floor changes owner; one that merely moved keeps its entry and
        // is not listed twice.
        if (std::shared_ptr<Item::CItem> held = takeFromOwner(item)) {
            m_floorItems.push_back(std::move(held));
        }
    }
    item->setVisible(visible);
    return placed;
}

} // namespace Fenmoor::Dungeon
