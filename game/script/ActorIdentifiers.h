#pragma once

#include <lua5.1/lua.hpp>

namespace Fenmoor {

// Adds to the `Actor` table on the top of the stack, in this order: `ActorIDs` (code -> index
// 0..373), `ActorGroup` (family code -> group 0..73) and `isActorGroup(actor, group)`. Leaves
// the stack as it found it. A registration-table constants builder.
void registerActorIDs(lua_State* L);

} // namespace Fenmoor
