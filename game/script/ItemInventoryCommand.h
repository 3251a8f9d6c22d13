#pragma once

#include <lua5.1/lua.hpp>

namespace Fenmoor::ScriptCommand {

// The functions of the `Item` table that move items between holders, inventories and the floor:
// they come with the actors' inventory. Until then they add nothing, so a script calling one
// fails with the name of the missing function instead of a made-up result. Each is a
// registration-table constants builder at its functions' place in the `Item` table: it adds
// them to the table on the top of the stack and leaves the stack as it found it.

// `pushItemIntoItemList`, `popItemFromItemList`.
void registerItemHolderFunctions(lua_State* L);
// `isOwner`, `removeItem`.
void registerItemOwnerFunctions(lua_State* L);

} // namespace Fenmoor::ScriptCommand
