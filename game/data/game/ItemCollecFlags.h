#pragma once

#include "engine/serialization/SerializeObject.h"

#include <array>
#include <cstdint>
#include <span>

namespace Fenmoor::Item {

// The position of an item ID in its item type's catalog list: the flag index of the ID in the
// collection and use flags. kNotInCatalog for an ID not in the list or a type without a list.
int32_t getItemFlagIndex(int32_t itemType, uint32_t itemID);

// Which items the player has ever had: one byte per catalog entry (1 collected) of the ten
// collectable item types, held type after type in the order of kItemTypes.
class CItemCollecFlags : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    static constexpr std::array<int32_t, 10> kItemTypes{1, 2, 3, 4, 5, 6, 8, 10, 13, 15};
    static constexpr uint32_t kFlagCount = 441;

    CItemCollecFlags();

    // The ten arrays in type order, one byte per entry.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    // The array of an item type (as many bytes as getCategorySize gives), null for a type that
    // is not collected.
    uint8_t* getCategoryFlags(int32_t itemType);
    const uint8_t* getCategoryFlags(int32_t itemType) const;
    // Entries of the type's list; 0 for the other types (any number, 0 to 18 or not).
    static uint32_t getCategorySize(int32_t itemType);

    // Stores the value at the ID's index in the first type (in kItemTypes order) whose list
    // holds the ID; false, changing nothing, for an ID in no list.
    bool collectItem(uint32_t itemID, uint8_t value);
    // Every flag of the type set; type 0 asks for all ten types. A type that is not collected
    // has nothing missing.
    bool isAllCollected(int32_t itemType) const;
    void clear() { m_flags.fill(0); }
    std::span<const uint8_t> getAll() const { return m_flags; }

private:
    // Where the type's array starts; -1 for a type that is not collected.
    static int32_t offsetOf(int32_t itemType);

    std::array<uint8_t, kFlagCount> m_flags;
};

} // namespace Fenmoor::Item
