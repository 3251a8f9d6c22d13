#pragma once

#include "game/script/ScriptCommandBase.h"

#include <cstdint>
#include <string_view>

namespace Fenmoor::Dungeon {
class CMap;
}

namespace Fenmoor::ScriptCommand {

// The table `Map`: the current dungeon's grid as a floor's scripts build and read it — size,
// cells and their types, rooms with their gates, ponds, and the Base64 arrays an editor exports.
// Without a current dungeon (or before its floor has a map) every function returns nothing.
// Room and pond handles are accepted only while they are rooms and ponds of that map, so a
// handle kept past `clearRoom`, `rebuildPonds` or the floor's end is refused.
class CMapCommand : public CScriptCommandBase<CMapCommand> {
public:
    CMapCommand() = default;

    bool registerTable(CScriptController* controller) override;
};

// The Base64 arrays: one 16-byte record per cell in cell-index order, four little-endian
// 32-bit signed fields. Records the decoded bytes do not reach read as zero.
struct CMapCellArrayRecord {
    int32_t f0 = 0;
    int32_t f1 = 0;
    int32_t f2 = 0;
    int32_t f3 = 0;
};
CMapCellArrayRecord readMapCellArrayRecord(std::string_view bytes, uint32_t index);

// Every cell's type from a cell-type array: f2 + 4 x f3 where f0 is 1, None elsewhere.
void setCellTypesFromArray(Dungeon::CMap& map, std::string_view bytes);
// Rooms from a room-data array (room cells f2 = 1, gate cells f2 = 2, records with f0 = 0
// skipped): a room cell joins the first room made here that it lies within two cells of, or
// starts a new one; a gate joins the first room it lies that near, or is dropped. The rooms
// are appended after those the map already holds; cells are not linked to them.
void addRoomsFromArray(Dungeon::CMap& map, std::string_view bytes);

} // namespace Fenmoor::ScriptCommand
