#pragma once

#include <cstdint>

namespace Fenmoor::Dungeon {

// The type stored in each map cell. Values of 16 and above may be stored but are never
// movable: every lookup by type treats them as cost 0.
enum ECellType : uint32_t {
    CellType_None = 0,
    CellType_Floor = 1,
    CellType_Wall = 2,
    CellType_HardWall = 3,
    CellType_Water = 4,
    CellType_Sky = 5,
    CellType_Brink = 6,
    CellType_Fire = 7,
    CellType_Heat = 8,
};

// Entries in a mover's movable-cell table, indexed by cell type.
constexpr uint32_t kMovableTableSize = 16;
// Bits 0-6 of a table entry are the cost of entering, bit 7 lets diagonal steps pass.
constexpr uint8_t kMovableCostMask = 0x7f;
constexpr uint8_t kMovableThroughBit = 0x80;

// The system's name of a cell type, or null for a value without one.
const char16_t* getCellTypeName(uint32_t cellType);

// Floor, Brink, Fire or Heat.
bool isWalkableCellType(uint32_t cellType);

// The table entry for a cell type, 0 for no table or a type outside the table.
inline uint8_t getMovableEntry(const uint8_t* table, uint32_t cellType) {
    return table != nullptr && cellType < kMovableTableSize ? table[cellType] : 0;
}

} // namespace Fenmoor::Dungeon
