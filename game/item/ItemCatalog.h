#pragma once

#include <cstdint>
#include <span>

namespace Fenmoor::Item {

// The item catalog: for ten item categories (the item types of the factory definitions) the
// ascending list of item IDs and their display names, for finding a name without creating an
// item.

// What the catalog lookups give for an item they do not know.
inline constexpr int32_t kNotInCatalog = 2147483647;

// The categories that have a list, ascending.
std::span<const int32_t> getCatalogCategories();
// The category's item IDs, empty for a category without a list.
std::span<const uint32_t> getCatalogItemIDs(int32_t category);

// The item's index in the category's list. A category without a list (0 included) picks the
// first list whose ID range contains the item, searches only that one and, when the item is
// in it, sets the category. kNotInCatalog when not found; the category then stays.
int32_t getCatalogIndex(uint32_t itemID, int32_t& category);
// The display name of getCatalogIndex's find, or null.
const char16_t* getCatalogItemName(uint32_t itemID, int32_t category);

} // namespace Fenmoor::Item
