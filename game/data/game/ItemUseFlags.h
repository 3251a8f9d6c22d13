#pragma once

#include "game/data/game/ItemFlagTable.h"

namespace Fenmoor::Item {

inline constexpr std::array<int32_t, 3> kUseTrackedItemTypes{3, 4, 10};

// Which items the player has ever used, for the three item types whose use is tracked: one
// byte per catalog entry (1 used).
class CItemUseFlags : public CItemFlagTable<kUseTrackedItemTypes, 104> {
public:
    // Stores the value at the ID's index in the first tracked type whose list holds the ID;
    // the index, or kNotInCatalog (changing nothing) for an ID in no list.
    int32_t useItem(uint32_t itemID, uint8_t value) { return setFlagOf(itemID, value); }
    // The flag of the ID in the list of its item type; true for an untracked type or an ID
    // not in that type's list.
    bool getFlag(int32_t itemType, uint32_t itemID) const {
        const uint8_t* flags = getCategoryFlags(itemType);
        const int32_t index = getItemFlagIndex(itemType, itemID);
        return flags == nullptr || index == kNotInCatalog || flags[index] != 0;
    }
    // Every flag of the type set; type 0 asks for all three types.
    bool isAllUsed(int32_t itemType) const { return isAllSet(itemType); }
};

} // namespace Fenmoor::Item
