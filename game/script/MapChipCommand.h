#pragma once

#include "game/script/ScriptTable.h"

#include <lua5.1/lua.hpp>

#include <string_view>

namespace Fenmoor::Dungeon {
class CChipLayer;
}

namespace Fenmoor::ScriptCommand {

// The sub-table `Map.Chip`: the current map's chip layers, their chip images and chip cells.
// A layer index outside the map's layers, or no current map, makes a function do nothing and
// return no value.
extern const ScriptTableEntry kMapChipTable[];

// Every chip cell of the layer from a chip array: {present = (f0 = 1), chip index f1, column f2,
// row f3}; cells the decoded bytes do not reach read as zeros.
void setChipCellsFromArray(Dungeon::CChipLayer& layer, std::string_view bytes);

} // namespace Fenmoor::ScriptCommand
