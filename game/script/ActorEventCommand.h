#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The sub-table `Actor.Event`: the actor's turn events. Its functions come with the turn-event
// list; until then the table is there and empty, so a script calling one fails with the name
// of the missing function instead of a made-up result.
extern const ScriptTableEntry kActorEventTable[];

} // namespace Fenmoor::ScriptCommand
