/*
 * Writes the log lines of the floor's fake actors and landforms and answers the fake actor's step
 * test. The event methods build a line from logName and logCell and append it to the log given at
 * construction; without a log they do nothing. The step test instead reads the map of the game
 * manager's current dungeon.
 */
#include "tests/support/FloorKit/FloorDoubles.h"

#include "game/core/manager/GameManager.h"
#include "game/dungeon/CellType.h"
#include "game/dungeon/Dungeon.h"

#include <algorithm>

namespace Fenmoor::Test {

using Dungeon::CCellObject;
using Dungeon::CPoint;

std::string logName(const CCellObject* object) {
    if (object == nullptr) {
        return "-";
    }
    switch (object->getCellObjectType()) {
    case Dungeon::CellObjectType_Actor:
        return "A" + std::to_string(static_cast<const Actor::CActor*>(object)->getUniqueID());
    case Dungeon::CellObjectType_Item:
        return "I" + std::to_string(static_cast<const Item::CItem*>(object)->getUniqueID());
    case Dungeon::CellObjectType_Landform:
        if (const auto* landform = dynamic_cast<const CFakeLandform*>(object)) {
            return "L" + std::to_string(landform->id);
        }
        // A landform that is not the double has no test-chosen id to print.
        return "L?";
    default:
        return "?";
    }
}

std::string logCell(const CCellObject* object) {
    if (object == nullptr || object->getCell() == nullptr) {
        return "-";
    }
    const CPoint point = object->getCell()->getPoint();
    return std::to_string(point.x) + "," + std::to_string(point.y);
}

// With no current dungeon, or with either point off the map, no step passes. The type of the
// `from` cell is not tested, only that the cell exists.
bool CFakeActor::isThrough(CPoint to, CPoint from) const {
    const auto dungeon = CGameManager::getInstance()->getDungeon();
    const Dungeon::CMap* map = dungeon ? dungeon->getMap().get() : nullptr;
    if (map == nullptr || map->getCell(to) == nullptr || map->getCell(from) == nullptr) {
        return false;
    }
    const auto through = [&](CPoint point) {
        const Dungeon::CMapCell* cell = map->getCell(point);
        return cell != nullptr && (getMovableCellType(cell->getCellType()) & kMovableThroughBit) != 0;
    };
    if (!through(to)) {
        return false;
    }
    if (to.x == from.x || to.y == from.y) {
        return true;
    }
    // A diagonal from (2,3) to (3,4) also needs (3,3) and (2,4) to be passable, so corners cannot
    // be cut.
    return through({to.x, from.y}) && through({from.x, to.y});
}

void CFakeActor::callEvent(const std::string& name, void*) {
    if (m_log != nullptr) {
        m_log->push_back("event " + logName(this) + " " + name);
    }
}

void CFakeLandform::callEvent(const std::u16string& name, const std::vector<void*>& objects) {
    if (m_log != nullptr) {
        // Each UTF-16 unit is narrowed to one char, so only ASCII event names stay readable.
        std::string line = "event " + logName(this) + " " + std::string(name.begin(), name.end());
        line += " (" + std::to_string(objects.size()) + ")";
        m_log->push_back(line);
    }
}

void CFakeLandform::record(const char* event, const CCellObject* object) {
    if (m_log != nullptr) {
        m_log->push_back(std::string(event) + " " + logName(this) + " " + logName(object) + " from " +
                         logCell(object));
    }
}

} // namespace Fenmoor::Test
