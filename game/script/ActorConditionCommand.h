#pragma once

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

// The sub-table `Actor.Condition`: tests, starts and ends an actor's conditions through its
// condition controller. A refused actor handle gives nil where a result is expected.
extern const ScriptTableEntry kActorConditionTable[];

} // namespace Fenmoor::ScriptCommand
