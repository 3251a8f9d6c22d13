#pragma once

#include "game/core/manager/GameData.h"

#include <cstdint>
#include <span>

namespace Fenmoor::Item {

// One row of the synthesis recipes: the product and the ingredient pairs that make it. Each
// pair word holds two 16-bit item IDs, the first in the high half.
struct CRecipeInfo {
    const char* name; // the product's display name, UTF-8
    uint32_t productID;
    const uint32_t* pairs;
    int32_t pairCount;
};

// A pair no two real item IDs match: the row names an ingredient that cannot be produced.
inline constexpr uint32_t kPlaceholderPair = 0xFFFFFFFFu;
// What combining two items that no recipe pairs gives; an item of its own.
inline constexpr uint32_t kFailedMixtureItemID = 20001;

// The 90 recipe rows in table order.
std::span<const CRecipeInfo> getRecipeInfoList();
// The 60 producible item IDs; index i is the index of product i's recipe-known flag.
std::span<const uint16_t> getProductItemIDList();

// The first row whose product is the item, or null.
const CRecipeInfo* findRecipeInfo(uint32_t itemID);
// That row's name, or null.
const char* getRecipeItemName(uint32_t itemID);
// The row index of the product among the 90 rows, or -1.
int32_t findRecipeIndex(uint32_t itemID);
// The item's index in the product list, or -1.
int32_t findProductIndex(uint32_t itemID);

// The product of combining the two items, in either order; only the low 16 bits of each ID
// take part. The first matching pair in table order decides, and the product's recipe-known
// flag is set in the game data, when there is one. No match gives the failed mixture and sets
// nothing.
uint32_t getProductionItemID(uint32_t firstItemID, uint32_t secondItemID, IGameData* gameData);

} // namespace Fenmoor::Item
