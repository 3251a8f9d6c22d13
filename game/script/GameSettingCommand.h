#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table Game.Setting: the scene hand-over blocks that the next scene reads, in the
// sub-tables Dungeon, Result, ADV, WorldMap and Movie. Texts are cut to 127 characters.
// Without the setting data the setters do nothing and the getters answer 0 or the empty text.
extern const ScriptTableEntry kGameSettingTable[];

} // namespace Fenmoor::ScriptCommand
