#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The sub-table `Actor.Condition`: the actor's conditions. Its functions come with the turn
// controller and the action manager; until then the table is there and empty, so a script
// calling one fails with the name of the missing function instead of a made-up result.
extern const ScriptTableEntry kActorConditionTable[];

} // namespace Fenmoor::ScriptCommand
