#pragma once

#include "game/script/ScriptTable.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::Actor {
class CActor;
}

namespace Fenmoor::ScriptCommand {

// The sub-table `Actor.Status`: an actor's parameter block field by field. Every function takes
// the actor as argument 1; for a null actor, or one that no longer exists, a getter returns nil
// and a setter does nothing.
extern const ScriptTableEntry kActorStatusTable[];

// The live actor of argument `index`, or null for anything else.
Actor::CActor* actorArgument(lua_State* L, int index);

} // namespace Fenmoor::ScriptCommand
