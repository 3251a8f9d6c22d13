#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table Game.Replay: the game's replay controller (reset, mode, and the dungeon script of
// the current replay). Without a controller the getters answer 0 and the empty text.
extern const ScriptTableEntry kGameReplayTable[];

} // namespace Fenmoor::ScriptCommand
