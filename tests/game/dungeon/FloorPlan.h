#pragma once

#include "game/dungeon/CellType.h"
#include "game/dungeon/Map.h"

#include <string>
#include <vector>

namespace Fenmoor::Dungeon::Test {

// Builds a map from an ASCII plan, one string per row: '.' Floor, '#' Wall, 'H' HardWall,
// '~' Water, ' ' None. Rooms stay as create() leaves them (one over the whole map) and the
// map is linked, so ponds and the path grid are ready.
inline bool buildFloor(CMap& map, const std::vector<std::string>& rows) {
    const auto height = static_cast<int32_t>(rows.size());
    const auto width = height > 0 ? static_cast<int32_t>(rows[0].size()) : 0;
    if (!map.create(48, {width, height})) {
        return false;
    }
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            uint32_t type = CellType_None;
            switch (rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) {
            case '.':
                type = CellType_Floor;
                break;
            case '#':
                type = CellType_Wall;
                break;
            case 'H':
                type = CellType_HardWall;
                break;
            case '~':
                type = CellType_Water;
                break;
            default:
                break;
            }
            map.getCell({x, y})->setCellType(type);
        }
    }
    return map.rebuildRooms();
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
