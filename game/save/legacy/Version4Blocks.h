#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace Fenmoor::Actor {
class CActorStatus;
}

namespace Fenmoor::Item {
class CItem;
}

namespace Fenmoor::Version4 {

// The actor status block of format versions 4 and 5's ranking records, 220 bytes,
// little-endian. Read raw into a fresh block, then carried over into a current status.
struct CActorStatus {
    static constexpr uint32_t kValueCount = 16;

    uint32_t direction = 4;
    int32_t turnCount = 1;
    int32_t level = 1;
    float maxLife = 100.0f;
    float life = 100.0f;
    float maxHungerPoint = 100.0f;
    float hungerPoint = 100.0f;
    int32_t maxForce = 8;
    int32_t force = 1;
    float baseAttack = 0.0f;
    float attack = 8.0f;
    float baseDefense = 0.0f;
    float defense = 1.0f;
    float power = 0.0f;
    int32_t exp = 0;
    uint32_t category = 0;
    uint32_t stabilityState = 0;
    uint8_t visible = 1;
    std::array<uint8_t, 3> padding{};
    int32_t reservedAfterVisible = -1; // never carried over
    std::array<uint8_t, kValueCount> boolValues{};
    std::array<int32_t, kValueCount> intValues{};
    std::array<float, kValueCount> floatValues{};

    // The stored value of index 0 to 15; false, -1 and -1.0 outside.
    bool getBoolValueAt(uint32_t index) const { return index < kValueCount && boolValues[index] != 0; }
    int32_t getIntValueAt(uint32_t index) const { return index < kValueCount ? intValues[index] : -1; }
    float getFloatValueAt(uint32_t index) const { return index < kValueCount ? floatValues[index] : -1.0f; }
};

static_assert(sizeof(CActorStatus) == 220 && std::is_trivially_copyable_v<CActorStatus>);
static_assert(offsetof(CActorStatus, baseAttack) == 36);
static_assert(offsetof(CActorStatus, power) == 52);
static_assert(offsetof(CActorStatus, exp) == 56);
static_assert(offsetof(CActorStatus, category) == 60);
static_assert(offsetof(CActorStatus, visible) == 68);
static_assert(offsetof(CActorStatus, reservedAfterVisible) == 72);
static_assert(offsetof(CActorStatus, boolValues) == 76);
static_assert(offsetof(CActorStatus, intValues) == 92);
static_assert(offsetof(CActorStatus, floatValues) == 156);

// The item status block of format versions 4 and 5, 304 bytes, little-endian.
struct CItemStatus {
    static constexpr uint32_t kSlotCount = 64;

    int32_t price = 0;
    int32_t unitPrice = 0;
    uint32_t useCount = 0;
    int32_t baseAttack = 0;
    int32_t attack = 0;
    int32_t baseDefense = 0;
    int32_t defense = 0;
    uint32_t slotCount = 0;
    std::array<uint32_t, kSlotCount> slotAbilities{};
    uint8_t cursed = 0;
    uint8_t blessed = 0;
    uint8_t frozen = 0;
    uint8_t unidentified = 0;
    uint8_t itemHolder = 0;
    uint8_t useIfTaken = 0;
    std::array<uint8_t, 2> padding{};
    uint32_t anotherOption = 0;
    int32_t shopItemID = -1;

    // Entry i; 0 past the stored slot count or at 64 and above.
    uint32_t getSlotAbility(uint32_t index) const {
        return index > slotCount || index >= kSlotCount ? 0 : slotAbilities[index];
    }
};

static_assert(sizeof(CItemStatus) == 304 && std::is_trivially_copyable_v<CItemStatus>);
static_assert(offsetof(CItemStatus, slotCount) == 28);
static_assert(offsetof(CItemStatus, slotAbilities) == 32);
static_assert(offsetof(CItemStatus, cursed) == 288);
static_assert(offsetof(CItemStatus, useIfTaken) == 293);
static_assert(offsetof(CItemStatus, anotherOption) == 296);
static_assert(offsetof(CItemStatus, shopItemID) == 300);

// The float block of an item record: the first 14 of the item's 24 category weights.
struct CFloatBlock {
    static constexpr uint32_t kWeightCount = 14;
    std::array<float, kWeightCount> weights{};
};

static_assert(sizeof(CFloatBlock) == 56 && std::is_trivially_copyable_v<CFloatBlock>);

// Into the status of an actor, through the current setters in their order; the scale becomes
// the current default (1.2) and the script values are set one by one.
void carryOver(const CActorStatus& old, ::Fenmoor::Actor::CActorStatus& status);
// Into the zeroed status of a result record: as above, then life, hunger points and power stored
// as the old values held to the record's own limits.
void carryOverIntoRecord(const CActorStatus& old, ::Fenmoor::Actor::CActorStatus& status);
// Into a newly created item's status.
void carryOver(const CItemStatus& old, Item::CItem& item);
// Into the first 14 category weights of the item; the others keep the item's values.
void carryOver(const CFloatBlock& old, Item::CItem& item);

} // namespace Fenmoor::Version4
