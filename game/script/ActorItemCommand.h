#pragma once

#include "game/script/ScriptTable.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::ScriptCommand {

// The sub-table `Actor.Item`: the actor's inventory and equipment. Its functions come with the
// inventory; until then the table is there and empty, so a script calling one fails with the
// name of the missing function instead of a made-up result.
extern const ScriptTableEntry kActorItemTable[];

// Adds the top-level sign look-up of the `Actor` table (`getSignBySignID`) to the table on the
// top of the stack and leaves the stack as it found it; it comes with the inventory too, and
// adds nothing until then. A registration-table constants builder, at the look-up's place in
// the `Actor` table.
void registerActorSignFunctions(lua_State* L);

} // namespace Fenmoor::ScriptCommand
