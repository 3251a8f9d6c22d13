/*
 * Turns the static recipe tables into two script-facing lists, both walked in product-list order.
 * The blending list copies its texts and takes ingredient names from the item catalog, while the
 * item list borrows name pointers from the recipe rows. Both split each packed pair word into its
 * two IDs with the same helpers.
 */
#include "game/item/RecipeBook.h"

#include "engine/system/Text.h"
#include "game/item/ItemCatalog.h"
#include "game/item/RecipeInfo.h"

namespace Fenmoor::Item {

namespace {

// Undoes the packing of the recipe table: 0x01312779 gives 305 here and 10105 from secondID.
uint32_t firstID(uint32_t pair) {
    return pair >> 16;
}
uint32_t secondID(uint32_t pair) {
    return pair & 0xFFFFu;
}

std::string catalogName(uint32_t itemID, const ItemTypeLookup& getItemType) {
    const char16_t* name = getCatalogItemName(itemID, getItemType(itemID));
    std::string narrow;
    if (name == nullptr || !Tavrin::Utility::toAnsiString(name, narrow)) {
        // A fresh empty string, so nothing a failed conversion may have left in narrow gets out.
        return std::string();
    }
    return narrow;
}

} // namespace

std::vector<CBlendingRecipe> buildBlendingRecipes(const IGameData* gameData,
                                                  const ItemTypeLookup& getItemType) {
    std::vector<CBlendingRecipe> result;
    const std::span<const uint16_t> products = getProductItemIDList();
    for (size_t i = 0; i < products.size(); ++i) {
        const CRecipeInfo* info = findRecipeInfo(products[i]);
        if (info == nullptr || info->productID == kFailedMixtureItemID) {
            continue;
        }
        CBlendingRecipe entry;
        // The flag index is the position in the product list, not in result. 20001 is skipped at i
        // = 26, so 20002 becomes result entry 26 but still reads flag 27.
        entry.isProduct = gameData != nullptr && gameData->getRecipeFlag(static_cast<uint32_t>(i));
        entry.productName = info->name;
        for (int32_t j = 0; j < info->pairCount; ++j) {
            entry.recipes.emplace_back(catalogName(firstID(info->pairs[j]), getItemType),
                                       catalogName(secondID(info->pairs[j]), getItemType));
        }
        result.push_back(std::move(entry));
    }
    return result;
}

std::vector<CItemRecipe> buildItemRecipes(bool all) {
    std::vector<CItemRecipe> result;
    for (const uint16_t productID : getProductItemIDList()) {
        const CRecipeInfo* info = findRecipeInfo(productID);
        if (info == nullptr) {
            continue;
        }
        // The count is tested first so that pairs[0] is read only when it exists. With the present
        // tables this drops just 20001.
        if (!all && (info->pairCount == 0 || info->pairs[0] == kPlaceholderPair)) {
            continue;
        }
        CItemRecipe entry;
        entry.name = info->name;
        entry.id = info->productID;
        for (int32_t j = 0; j < info->pairCount; ++j) {
            const uint32_t id1 = firstID(info->pairs[j]);
            const uint32_t id2 = secondID(info->pairs[j]);
            entry.recipes.push_back({getRecipeItemName(id1), id1, getRecipeItemName(id2), id2});
        }
        result.push_back(std::move(entry));
    }
    return result;
}

} // namespace Fenmoor::Item
