/*
 * Finds an item's flag index by a linear search of its type's catalog list; the first match wins.
 */
#include "game/data/game/ItemFlagTable.h"

namespace Fenmoor::Item {

int32_t getItemFlagIndex(int32_t itemType, uint32_t itemID) {
    const std::span<const uint32_t> ids = getCatalogItemIDs(itemType);
    const auto found = std::find(ids.begin(), ids.end(), itemID);
    return found == ids.end() ? kNotInCatalog : static_cast<int32_t>(found - ids.begin());
}

} // namespace Fenmoor::Item
