#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Version2Item {

// The item parameter block of format version 2, 196 bytes, little-endian: the current block's
// first fields, room for 37 seals instead of 64 slots and no slot count (the item keeps the one
// its setup script gave it).
struct CItemStatus {
    static constexpr uint32_t kSealCapacity = 37;

    uint32_t price = 0;
    uint32_t unitPrice = 0;
    uint32_t useCount = 0;
    int32_t baseAttack = 0;
    int32_t attack = 0;
    int32_t baseDefense = 0;
    int32_t defense = 0;
    uint32_t reservedAfterDefense = 0; // not carried over
    uint32_t sealCount = 0;
    std::array<uint32_t, kSealCapacity> seals{};
    uint8_t cursed = 0;
    uint8_t blessed = 0;
    uint8_t frozen = 0;
    uint8_t unidentified = 0;
    uint8_t itemHolder = 0;
    uint8_t useIfTaken = 0;
    std::array<uint8_t, 2> padding{};
    int32_t anotherOption = 0;
};

static_assert(sizeof(CItemStatus) == 196 && std::is_trivially_copyable_v<CItemStatus>);
static_assert(offsetof(CItemStatus, sealCount) == 32 && offsetof(CItemStatus, seals) == 36);
static_assert(offsetof(CItemStatus, cursed) == 184 && offsetof(CItemStatus, useIfTaken) == 189);
static_assert(offsetof(CItemStatus, anotherOption) == 192);

// The first 12 of the item's 24 category weights.
struct CWeights {
    static constexpr uint32_t kCount = 12;
    std::array<float, kCount> weights{};
};

static_assert(sizeof(CWeights) == 48 && std::is_trivially_copyable_v<CWeights>);

// Into a newly created item, through the current setters in the block's order (base attack
// before attack, base defense before defense, so the clamps use the new bases). Seal i reaches
// slot i only while i is below the stored count, the 37 stored entries and the item's own slot
// count: a slot the item does not have stays untouched.
void carryOver(const CItemStatus& old, Item::CItem& item);
// All 24 weights cleared, then the 12 stored into the first 12.
void carryOver(const CWeights& old, Item::CItem& item);

} // namespace Fenmoor::Version2Item
