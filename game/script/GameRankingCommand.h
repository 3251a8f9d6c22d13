#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table Game.Ranking: a dungeon's score-attack and time-attack lists as tables 1 to 8 of
// {name, time ("hh:mm:ss"), score}; an empty table for a dungeon without rankings.
extern const ScriptTableEntry kGameRankingTable[];

} // namespace Fenmoor::ScriptCommand
