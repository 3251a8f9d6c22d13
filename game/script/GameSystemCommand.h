#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table Game.System: the game mode and version, the frame step and its skip flag, the
// background music of the game data, and the audio device's master volume and mute.
extern const ScriptTableEntry kGameSystemTable[];

} // namespace Fenmoor::ScriptCommand
