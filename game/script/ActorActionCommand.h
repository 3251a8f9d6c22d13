#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The sub-table `Actor.Action`: the actions an actor's script queues (moving, taking and
// removing items, scripted actions). Its functions come with the action manager; until then
// the table is there and empty, so a script calling one fails with the name of the missing
// function instead of a made-up result.
extern const ScriptTableEntry kActorActionTable[];

} // namespace Fenmoor::ScriptCommand
