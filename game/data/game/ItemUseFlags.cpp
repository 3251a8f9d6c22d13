/*
 * Tracks item use with one byte per catalog entry of the tracked types, stored back to back in
 * kItemTypes order. Writing takes only an item ID and searches the types in turn, while reading a
 * single flag needs the item type as well. Both reach the byte through the type's offset plus the
 * ID's index in the catalog list.
 */
#include "game/data/game/ItemUseFlags.h"

#include "engine/serialization/Serializer.h"
#include "game/data/game/ItemCollecFlags.h"
#include "game/item/ItemCatalog.h"

#include <algorithm>

namespace Fenmoor::Item {

CItemUseFlags::CItemUseFlags() {
    clear();
}

void CItemUseFlags::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeValue(m_flags);
}

uint32_t CItemUseFlags::getCategorySize(int32_t itemType) {
    if (std::find(kItemTypes.begin(), kItemTypes.end(), itemType) == kItemTypes.end()) {
        return 0;
    }
    return static_cast<uint32_t>(getCatalogItemIDs(itemType).size());
}

int32_t CItemUseFlags::offsetOf(int32_t itemType) {
    int32_t offset = 0;
    for (int32_t type : kItemTypes) {
        if (type == itemType) {
            return offset;
        }
        offset += static_cast<int32_t>(getCategorySize(type));
    }
    return -1;
}

uint8_t* CItemUseFlags::getCategoryFlags(int32_t itemType) {
    const int32_t offset = offsetOf(itemType);
    return offset < 0 ? nullptr : m_flags.data() + offset;
}

const uint8_t* CItemUseFlags::getCategoryFlags(int32_t itemType) const {
    return const_cast<CItemUseFlags*>(this)->getCategoryFlags(itemType);
}

int32_t CItemUseFlags::useItem(uint32_t itemID, uint8_t value) {
    for (int32_t type : kItemTypes) {
        const int32_t index = getItemFlagIndex(type, itemID);
        if (index != kNotInCatalog) {
            // The array pointer cannot be null here, since the type comes from kItemTypes itself.
            getCategoryFlags(type)[index] = value;
            return index;
        }
    }
    return kNotInCatalog;
}

bool CItemUseFlags::getFlag(int32_t itemType, uint32_t itemID) const {
    const uint8_t* flags = getCategoryFlags(itemType);
    const int32_t index = getItemFlagIndex(itemType, itemID);
    // The two tests must stay ahead of the array access: they stop a null array or a missing index
    // from being used.
    return flags == nullptr || index == kNotInCatalog || flags[index] != 0;
}

bool CItemUseFlags::isAllUsed(int32_t itemType) const {
    for (int32_t type : kItemTypes) {
        // Type 0 skips nothing, so the loop then checks each tracked type.
        if (itemType != 0 && type != itemType) {
            continue;
        }
        const uint8_t* flags = getCategoryFlags(type);
        if (std::find(flags, flags + getCategorySize(type), uint8_t{0}) != flags + getCategorySize(type)) {
            return false;
        }
    }
    return true;
}

} // namespace Fenmoor::Item
