#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table `Game.Data`: the scripts' access to the persistent game data (the game manager's
// CGameDataManager): the named global flags, integers and floats (constant tables
// GlobalFlags, GlobalIntegers, GlobalFloats), money, the player with its inventory and
// equipment, the 19 storage lists, the cut-in, collection and use flags, identification
// entries, the built-in dungeons' records, the total kill count, explored floors and the
// display order of item types. Item handles are checked against the live items.
//
// Without game data (or without a player, for the player's functions) a function does
// nothing and gives its empty result: 0, false, nil, an empty table, or a handle holding null
// where the result is a handle.
extern const ScriptTableEntry kGameDataTable[];

} // namespace Fenmoor::ScriptCommand
