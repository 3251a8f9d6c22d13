/*
 * Keeps one byte per catalog entry of the collectable item types, laid out type after type in a
 * single array. A search of a type's catalog list turns an item ID into an index, and the summed
 * sizes of the types before it give the offset; together they address one byte. Both are worked
 * out anew on each call, so saved bytes keep their meaning only while the catalog lists and the
 * type order stay the same.
 */
#include "game/data/game/ItemCollecFlags.h"

#include "engine/serialization/Serializer.h"
#include "game/item/ItemCatalog.h"

#include <algorithm>

namespace Fenmoor::Item {

int32_t getItemFlagIndex(int32_t itemType, uint32_t itemID) {
    const std::span<const uint32_t> ids = getCatalogItemIDs(itemType);
    const auto found = std::find(ids.begin(), ids.end(), itemID);
    return found == ids.end() ? kNotInCatalog : static_cast<int32_t>(found - ids.begin());
}

CItemCollecFlags::CItemCollecFlags() {
    clear();
}

void CItemCollecFlags::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeValue(m_flags);
}

uint32_t CItemCollecFlags::getCategorySize(int32_t itemType) {
    if (std::find(kItemTypes.begin(), kItemTypes.end(), itemType) == kItemTypes.end()) {
        return 0;
    }
    return static_cast<uint32_t>(getCatalogItemIDs(itemType).size());
}

int32_t CItemCollecFlags::offsetOf(int32_t itemType) {
    int32_t offset = 0;
    for (int32_t type : kItemTypes) {
        if (type == itemType) {
            return offset;
        }
        // If types 1 and 2 had 40 and 25 entries, type 3 would start at byte 65.
        offset += static_cast<int32_t>(getCategorySize(type));
    }
    return -1;
}

uint8_t* CItemCollecFlags::getCategoryFlags(int32_t itemType) {
    const int32_t offset = offsetOf(itemType);
    return offset < 0 ? nullptr : m_flags.data() + offset;
}

const uint8_t* CItemCollecFlags::getCategoryFlags(int32_t itemType) const {
    return const_cast<CItemCollecFlags*>(this)->getCategoryFlags(itemType);
}

bool CItemCollecFlags::collectItem(uint32_t itemID, uint8_t value) {
    for (int32_t type : kItemTypes) {
        const int32_t index = getItemFlagIndex(type, itemID);
        if (index != kNotInCatalog) {
            getCategoryFlags(type)[index] = value;
            return true;
        }
    }
    return false;
}

bool CItemCollecFlags::isAllCollected(int32_t itemType) const {
    for (int32_t type : kItemTypes) {
        if (itemType != 0 && type != itemType) {
            continue;
        }
        const uint8_t* flags = getCategoryFlags(type);
        // A type with an empty list counts as complete, because the search then ends where it
        // starts.
        if (std::find(flags, flags + getCategorySize(type), uint8_t{0}) != flags + getCategorySize(type)) {
            return false;
        }
    }
    return true;
}

} // namespace Fenmoor::Item
