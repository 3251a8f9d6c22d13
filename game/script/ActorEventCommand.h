#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The sub-table `Actor.Event`: the actor's turn events, added, removed by script (and target)
// and reset.
extern const ScriptTableEntry kActorEventTable[];

} // namespace Fenmoor::ScriptCommand
