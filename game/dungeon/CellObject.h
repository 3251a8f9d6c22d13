#pragma once

#include <cstdint>

namespace Fenmoor::Dungeon {

class CMapCell;

// Kinds of things that stand on a cell.
enum ECellObjectType : uint32_t {
    CellObjectType_Null = 0,
    CellObjectType_Actor = 1,
    CellObjectType_Item = 2,
    CellObjectType_Landform = 3,
};

struct CDrawPosition {
    float x = 0.0f;
    float y = 0.0f;
};

// Anything that stands on a map cell. The cell reference is set only by the cell itself
// (CMapCell::addCellObject / removeCellObject), so it always agrees with the cell's slots.
class CCellObject {
public:
    CCellObject() = default;
    CCellObject(const CCellObject&) = delete;
    CCellObject& operator=(const CCellObject&) = delete;
    // An object that dies while standing on a cell takes itself off it.
    virtual ~CCellObject();

    virtual uint32_t getCellObjectType() const = 0;

    // The cell the object stands on, or null.
    CMapCell* getCell() const { return m_cell; }
    // The draw position of the object's cell; (0, 0) when it stands on none.
    CDrawPosition getDrawPosition() const;

private:
    friend class CMapCell;
    CMapCell* m_cell = nullptr;
};

} // namespace Fenmoor::Dungeon
