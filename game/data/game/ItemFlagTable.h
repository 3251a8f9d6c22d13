#pragma once

#include "engine/serialization/SerializeObject.h"
#include "engine/serialization/Serializer.h"
#include "game/item/ItemCatalog.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace Fenmoor::Item {

// The position of an item ID in its item type's catalog list: the flag index of the ID in the
// collection and use flags. kNotInCatalog for an ID not in the list or a type without a list.
int32_t getItemFlagIndex(int32_t itemType, uint32_t itemID);

// One byte per catalog entry of the item types in `Types`, held type after type in that order:
// what the collection and the use flags share.
template <const auto& Types, uint32_t FlagCount>
class CItemFlagTable : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    static constexpr const auto& kItemTypes = Types;
    static constexpr uint32_t kFlagCount = FlagCount;

    CItemFlagTable() { clear(); }

    // The arrays in type order, one byte per entry.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override {
        serializer.serializeValue(m_flags);
    }

    // The array of an item type (as many bytes as getCategorySize gives), null for a type
    // that is not held.
    uint8_t* getCategoryFlags(int32_t itemType) {
        const int32_t offset = offsetOf(itemType);
        return offset < 0 ? nullptr : m_flags.data() + offset;
    }
    const uint8_t* getCategoryFlags(int32_t itemType) const {
        return const_cast<CItemFlagTable*>(this)->getCategoryFlags(itemType);
    }
    // Entries of the type's list; 0 for a type that is not held.
    static uint32_t getCategorySize(int32_t itemType) {
        if (std::find(Types.begin(), Types.end(), itemType) == Types.end()) {
            return 0;
        }
        return static_cast<uint32_t>(getCatalogItemIDs(itemType).size());
    }

    void clear() { m_flags.fill(0); }
    std::span<const uint8_t> getAll() const { return m_flags; }

protected:
    // Stores the value at the ID's index in the first held type whose list holds the ID; the
    // index, or kNotInCatalog (changing nothing) for an ID in no list.
    int32_t setFlagOf(uint32_t itemID, uint8_t value) {
        for (int32_t type : Types) {
            const int32_t index = getItemFlagIndex(type, itemID);
            if (index != kNotInCatalog) {
                getCategoryFlags(type)[index] = value;
                return index;
            }
        }
        return kNotInCatalog;
    }

    // Every flag of the type set; type 0 asks for all held types. A type that is not held has
    // nothing missing.
    bool isAllSet(int32_t itemType) const {
        for (int32_t type : Types) {
            if (itemType != 0 && type != itemType) {
                continue;
            }
            const uint8_t* flags = getCategoryFlags(type);
            if (std::find(flags, flags + getCategorySize(type), uint8_t{0}) !=
                flags + getCategorySize(type)) {
                return false;
            }
        }
        return true;
    }

private:
    // Where the type's array starts; -1 for a type that is not held.
    static int32_t offsetOf(int32_t itemType) {
        int32_t offset = 0;
        for (int32_t type : Types) {
            if (type == itemType) {
                return offset;
            }
            offset += static_cast<int32_t>(getCategorySize(type));
        }
        return -1;
    }

    std::array<uint8_t, FlagCount> m_flags;
};

} // namespace Fenmoor::Item
