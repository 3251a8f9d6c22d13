/*
 * Copies a parsed plan into a dungeon map in a fixed order: size, cell types, start, rooms, and
 * last the linking, which needs the finished cells and rooms. After a false return the map may be
 * partly filled.
 */
#include "tools/floor-plan/PlanMap.h"

namespace Fenmoor::Tools::FloorPlan {

bool buildMap(const CFloorPlan& plan, uint32_t cellSize, Dungeon::CMap& map) {
    if (!map.create(cellSize, {plan.getWidth(), plan.getHeight()})) {
        return false;
    }
    for (int32_t y = 0; y < plan.getHeight(); ++y) {
        for (int32_t x = 0; x < plan.getWidth(); ++x) {
            map.getCell({x, y})->setCellType(plan.getCell({x, y}).cellType);
        }
    }
    if (plan.hasStart()) {
        map.setStartPosition(plan.getStartPosition());
    }
    // A plan without rooms keeps the room that create() made.
    if (!plan.getRooms().empty()) {
        map.clearRoom();
        for (const CPlanRoom& planRoom : plan.getRooms()) {
            Dungeon::CRoom room;
            room.m_top = planRoom.top;
            room.m_left = planRoom.left;
            room.m_right = planRoom.right;
            room.m_bottom = planRoom.bottom;
            room.m_gates = planRoom.gates;
            if (!map.addRoom(room)) {
                return false;
            }
        }
    }
    return map.rebuildRooms();
}

} // namespace Fenmoor::Tools::FloorPlan
