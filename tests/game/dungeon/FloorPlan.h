#pragma once

#include "game/dungeon/CellType.h"
#include "game/dungeon/Map.h"
#include "tools/floor-plan/FloorPlan.h"
#include "tools/floor-plan/PlanMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Fenmoor::Dungeon::Test {

// Builds a map from an ASCII plan, one string per row, with the floor-plan tool's parser:
// ' ' None, '#' Wall, 'H' HardWall, '.' Floor, '~' Water, 'o'/'w' Floor/Water in a room, '+' a
// gate, '@' the start. A plan without room cells keeps the one room create() makes over the
// whole map. The map is linked, so ponds and the path grid are ready. A bad plan fails the
// test with the parser's message.
inline bool buildFloor(CMap& map, const std::vector<std::string>& rows) {
    Tools::FloorPlan::CFloorPlan plan;
    std::string error;
    if (!plan.parse(rows, error)) {
        ADD_FAILURE() << "bad floor plan: " << error;
        return false;
    }
    return Tools::FloorPlan::buildMap(plan, 48, map);
}

// The map's cell types as a plan again, Brink shown as ','.
inline std::vector<std::string> drawFloor(const CMap& map) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < map.getHeight(); ++y) {
        std::string row;
        for (int32_t x = 0; x < map.getWidth(); ++x) {
            switch (map.getCell({x, y})->getCellType()) {
            case CellType_Floor:
                row += '.';
                break;
            case CellType_Wall:
                row += '#';
                break;
            case CellType_HardWall:
                row += 'H';
                break;
            case CellType_Water:
                row += '~';
                break;
            case CellType_Brink:
                row += ',';
                break;
            default:
                row += ' ';
                break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// A cell object of a fixed kind, for slot and path tests.
class CTestObject : public CCellObject {
public:
    explicit CTestObject(uint32_t type = CellObjectType_Item) : m_type(type) {}
    uint32_t getCellObjectType() const override { return m_type; }

private:
    uint32_t m_type;
};

} // namespace Fenmoor::Dungeon::Test
