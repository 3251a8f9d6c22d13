#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The table Game.CommonData: the textures and system sounds every scene shares, as handles.
// The common data keeps them alive; a handle holds no reference of its own.
extern const ScriptTableEntry kGameCommonDataTable[];

} // namespace Fenmoor::ScriptCommand
