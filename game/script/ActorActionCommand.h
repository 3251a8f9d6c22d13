#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The sub-table `Actor.Action`: the actions an actor's script queues on the current dungeon's
// action queue (a step, taking and removing items). Without a current dungeon, or for a refused
// handle, nothing is queued. The entries that queue scripted actions are still missing, so a
// script calling one fails with the name of the missing function.
extern const ScriptTableEntry kActorActionTable[];

} // namespace Fenmoor::ScriptCommand
