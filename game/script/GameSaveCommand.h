#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table `Game.Save`: what the scripts are told of the saves, so that the player hears of
// a save the game could not read rather than finding it gone.
//   takeRefusedSave()  nil, or a list of the names under which the save files that the last
//                      load of a slot refused are kept (UTF-8 texts), the game data's before
//                      the floor's; told once, the next call gives nil until a load refuses a
//                      file again
extern const ScriptTableEntry kGameSaveTable[];

} // namespace Fenmoor::ScriptCommand
