/*
 * Decides from cell types and the caller's movable table whether a single step on the map is
 * possible: checkMove reduces the move to a direction and asks getStepFlags about the target and,
 * for a diagonal, the two cells beside it.
 */
#include "game/dungeon/MapPathRules.h"

#include "engine/system/DebugOutput.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Map.h"

namespace Fenmoor::Dungeon {

namespace {

int32_t sign(int32_t value) {
    return (value > 0) - (value < 0);
}

} // namespace

bool CMapPathRules::checkMove(const uint8_t* table, CPoint to, CPoint from) const {
    if (table == nullptr || m_map.getCell(to) == nullptr || m_map.getCell(from) == nullptr) {
        return false;
    }
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    if (dx > 1 || dx < -1) {
        Tavrin::Utility::outputDebugString(u"1Cell以上の移動チェックはできません");
    }
    if (dy > 1 || dy < -1) {
        Tavrin::Utility::outputDebugString(u"1Cell以上の移動チェックはできません");
    }
    const int32_t sx = sign(dx);
    const int32_t sy = sign(dy);
    // From (2, 3) to (5, 3) the direction is (1, 0), so (3, 3) is tested, not the far end.
    const CMapCell* target = m_map.getCell({from.x + sx, from.y + sy});
    if (target == nullptr || (getStepFlags(table, *target) & kStepEnterable) == 0) {
        return false;
    }
    // With to equal to from, both signs are 0 and the result is whether the cell itself can be
    // entered.
    if (sx == 0 || sy == 0) {
        return true;
    }
    // From (2, 2) to (3, 3) these are (3, 2) and (2, 3). They need the through bit but no cost;
    // for the target it is the reverse.
    const CMapCell* side1 = m_map.getCell({from.x + sx, from.y});
    const CMapCell* side2 = m_map.getCell({from.x, from.y + sy});
    return side1 != nullptr && side2 != nullptr && (getStepFlags(table, *side1) & kStepThrough) != 0 &&
           (getStepFlags(table, *side2) & kStepThrough) != 0;
}

uint8_t CMapPathRules::getStepFlags(const uint8_t* table, const CMapCell& cell) const {
    const uint8_t entry = getMovableEntry(table, cell.getCellType());
    uint8_t flags = 0;
    if ((entry & kMovableCostMask) != 0) {
        flags |= kStepEnterable;
    }
    if ((entry & kMovableThroughBit) != 0) {
        flags |= kStepThrough;
    }
    return flags;
}

// The mover and the range are ignored: being on the map is enough.
bool CMapPathRules::checkPointInView(const CCellObject*, CPoint point, int32_t) const {
    return m_map.getCell(point) != nullptr;
}

} // namespace Fenmoor::Dungeon
