#pragma once

#include "game/item/RecipeBook.h"
#include "game/script/ScriptTable.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::ScriptCommand {

// The recipe book as Lua tables (`Game.blending.getRecipes`, `Item.getRecipes`). Each pushes
// one table, keys 1..n in product-list order.

// Entries {isProduct, productName, recipes = {{name1, name2}, ...}}; a catalog name the
// catalog does not have is the empty text.
void pushBlendingRecipes(lua_State* L, const IGameData* gameData, const Item::ItemTypeLookup& getItemType);
// Entries {name, id, recipes = {{name1, id1, name2, id2}, ...}}; a name is nil for an ID
// without a recipe row.
void pushItemRecipes(lua_State* L, bool all);

// The sub-table `Game.blending`: `getRecipes()`, the blending book with the game data's
// recipe-known flags and the item factory's item types.
extern const ScriptTableEntry kBlendingTable[];

} // namespace Fenmoor::ScriptCommand
