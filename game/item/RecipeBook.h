#pragma once

#include "game/core/manager/GameData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Fenmoor::Item {

// The recipe book as the scripts receive it, before it becomes Lua tables. Texts are UTF-8.

// The item type the item factory defines for an item ID (0 when it defines none); it picks
// the catalog list an ingredient's name comes from.
using ItemTypeLookup = std::function<int32_t(uint32_t itemID)>;

// One product of the blending book: whether the player has made it, its name, and the
// catalog names of each ingredient pair (empty for an ID the catalog does not name).
struct CBlendingRecipe {
    bool isProduct = false;
    std::string productName;
    std::vector<std::pair<std::string, std::string>> recipes;
};

// Every product in product-list order except the failed mixture; without game data no product
// is known yet.
std::vector<CBlendingRecipe> buildBlendingRecipes(const IGameData* gameData,
                                                  const ItemTypeLookup& getItemType);

// One ingredient pair with the recipe-row names of its IDs; a name is null for an ID without
// a row (the placeholder's 65535 included).
struct CRecipeIngredients {
    const char* name1 = nullptr;
    uint32_t id1 = 0;
    const char* name2 = nullptr;
    uint32_t id2 = 0;
};

struct CItemRecipe {
    const char* name = nullptr;
    uint32_t id = 0;
    std::vector<CRecipeIngredients> recipes;
};

// Every product in product-list order; unless `all`, products that cannot be made (no pair,
// or only the placeholder first) are left out.
std::vector<CItemRecipe> buildItemRecipes(bool all);

} // namespace Fenmoor::Item
