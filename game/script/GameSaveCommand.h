#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table `Game.Save`: what the scripts are told of the saves, so that the player hears of
// a save the game could not read rather than finding it gone.
//   takeRefusedSave()  nil, or the name a save file that the last load of a slot refused is
//                      kept under and that file's own name (UTF-8 texts); told once, the next
//                      call gives nil until a load refuses a file again
extern const ScriptTableEntry kGameSaveTable[];

} // namespace Fenmoor::ScriptCommand
