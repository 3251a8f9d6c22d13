#pragma once

#include <lua5.1/lua.hpp>

namespace Fenmoor::ScriptCommand {

// The functions of the `Item` table that move items between holders, the player's inventory,
// the actors of the floor and the floor itself. Each is a bound function body for the `Item`
// table's registration table; refused handles change nothing.

// Item.pushItemIntoItemList(holder, item): the item leaves the player's equipment and
// inventory (picked up first when it lies on the floor) and goes into the holder.
int pushItemIntoItemList(lua_State* L);
// Item.popItemFromItemList(holder, item): the item leaves its own holder (argument 1 is not
// read) for the player's inventory.
int popItemFromItemList(lua_State* L);
// Item.isOwner(item, actor): whether the actor's inventory holds the item.
int isOwner(lua_State* L);
// Item.removeItem(item): the item leaves its holder, the inventory of the floor's first actor
// that holds it, or the floor, and is dropped.
int removeItem(lua_State* L);

} // namespace Fenmoor::ScriptCommand
