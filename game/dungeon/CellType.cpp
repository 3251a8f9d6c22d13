/*
 * Gives cell types their names and decides which ones count as walkable.
 */
#include "game/dungeon/CellType.h"

#include <array>

namespace Fenmoor::Dungeon {

const char16_t* getCellTypeName(uint32_t cellType) {
    // The index is the ECellType value: 8 yields "Heat", while 9 fails the bounds check and yields
    // null.
    static constexpr std::array<const char16_t*, 9> kNames = {
        u"None", u"Floor", u"Wall", u"HardWall", u"Water", u"Sky", u"Brink", u"Fire", u"Heat"};
    return cellType < kNames.size() ? kNames[cellType] : nullptr;
}

bool isWalkableCellType(uint32_t cellType) {
    return cellType == CellType_Floor || cellType == CellType_Brink || cellType == CellType_Fire ||
           cellType == CellType_Heat;
}

} // namespace Fenmoor::Dungeon
