#pragma once

#include "game/script/ScriptTable.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::ScriptCommand {

// The sub-table `Actor.Item`: the actor's inventory and equipment. Item handles are checked
// against the live items; a refused one counts as no item.
extern const ScriptTableEntry kActorItemTable[];

// Adds the top-level sign look-up of the `Actor` table (`getSignBySignID`) to the table on the
// top of the stack and leaves the stack as it found it. A registration-table constants builder,
// at the look-up's place in the `Actor` table.
void registerActorSignFunctions(lua_State* L);

} // namespace Fenmoor::ScriptCommand
