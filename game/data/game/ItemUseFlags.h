#pragma once

#include "engine/serialization/SerializeObject.h"

#include <array>
#include <cstdint>
#include <span>

namespace Fenmoor::Item {

// Which items the player has ever used, for the three item types whose use is tracked: one
// byte per catalog entry (1 used), held type after type in the order of kItemTypes.
class CItemUseFlags : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    static constexpr std::array<int32_t, 3> kItemTypes{3, 4, 10};
    static constexpr uint32_t kFlagCount = 104;

    CItemUseFlags();

    // The three arrays in type order, one byte per entry.
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    // The array of an item type, null for a type whose use is not tracked.
    uint8_t* getCategoryFlags(int32_t itemType);
    const uint8_t* getCategoryFlags(int32_t itemType) const;
    // Entries of the type's list; 0 for an untracked type.
    static uint32_t getCategorySize(int32_t itemType);

    // Stores the value at the ID's index in the first tracked type whose list holds the ID;
    // the index, or kNotInCatalog (changing nothing) for an ID in no list.
    int32_t useItem(uint32_t itemID, uint8_t value);
    // The flag of the ID in the list of its item type; true for an untracked type or an ID
    // not in that type's list.
    bool getFlag(int32_t itemType, uint32_t itemID) const;
    // Every flag of the type set; type 0 asks for all three types.
    bool isAllUsed(int32_t itemType) const;
    void clear() { m_flags.fill(0); }
    std::span<const uint8_t> getAll() const { return m_flags; }

private:
    static int32_t offsetOf(int32_t itemType);

    std::array<uint8_t, kFlagCount> m_flags;
};

} // namespace Fenmoor::Item
