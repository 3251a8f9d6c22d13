#pragma once

#include "game/data/game/ItemFlagTable.h"

namespace Fenmoor::Item {

inline constexpr std::array<int32_t, 10> kCollectedItemTypes{1, 2, 3, 4, 5, 6, 8, 10, 13, 15};

// Which items the player has ever had: one byte per catalog entry (1 collected) of the ten
// collectable item types.
class CItemCollecFlags : public CItemFlagTable<kCollectedItemTypes, 441> {
public:
    // Stores the value at the ID's index in the first type (in kItemTypes order) whose list
    // holds the ID; false, changing nothing, for an ID in no list.
    bool collectItem(uint32_t itemID, uint8_t value) { return setFlagOf(itemID, value) != kNotInCatalog; }
    // Every flag of the type set; type 0 asks for all ten types. A type that is not collected
    // has nothing missing.
    bool isAllCollected(int32_t itemType) const { return isAllSet(itemType); }
};

} // namespace Fenmoor::Item
