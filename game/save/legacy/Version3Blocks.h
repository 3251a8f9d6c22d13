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

namespace Fenmoor::Version3 {

// The actor status block of format versions 2 and 3 (every actor and every ranking entry),
// 64 bytes, little-endian. Read raw into a fresh block, then carried over into a current
// status through its clamping setters.
struct CActorStatus {
    uint32_t direction = 4;
    int32_t turnCount = 1;
    int32_t level = 1;
    float maxLife = 100.0f;
    float life = 100.0f;
    float maxHungerPoint = 100.0f;
    float hungerPoint = 100.0f;
    int32_t maxForce = 8;
    int32_t force = 1;
    float attack = 8.0f; // one value: the format had no base attack
    float defense = 1.0f;
    float power = 0.0f;
    int32_t exp = 0;
    uint32_t category = 0;
    uint32_t stabilityState = 0;
    uint8_t visible = 1;
    std::array<uint8_t, 3> padding{};
};

static_assert(sizeof(CActorStatus) == 64 && std::is_trivially_copyable_v<CActorStatus>);
static_assert(offsetof(CActorStatus, turnCount) == 4);
static_assert(offsetof(CActorStatus, maxLife) == 12);
static_assert(offsetof(CActorStatus, hungerPoint) == 24);
static_assert(offsetof(CActorStatus, maxForce) == 28);
static_assert(offsetof(CActorStatus, attack) == 36);
static_assert(offsetof(CActorStatus, power) == 44);
static_assert(offsetof(CActorStatus, exp) == 48);
static_assert(offsetof(CActorStatus, category) == 52);
static_assert(offsetof(CActorStatus, visible) == 60);

// The item status block of format version 3, 316 bytes, little-endian.
struct CItemStatus {
    static constexpr uint32_t kSlotCount = 64;

    uint32_t price = 0;
    uint32_t unitPrice = 0;
    uint32_t useCount = 0;
    int32_t baseAttack = 0;
    int32_t attack = 0;
    int32_t baseDefense = 0;
    int32_t defense = 0;
    uint32_t reservedAfterDefense = 0; // not carried over
    uint32_t slotCount = 0;
    std::array<uint32_t, kSlotCount> slotAbilities{};
    uint8_t cursed = 0;
    uint8_t blessed = 0;
    uint8_t frozen = 0;
    uint8_t unidentified = 0;
    uint8_t itemHolder = 0;
    uint8_t useIfTaken = 0;
    std::array<uint8_t, 2> padding{};
    int32_t anotherOption = 0;
    int32_t shopItemID = -1;
    std::array<uint32_t, 2> reservedTrailing{}; // not carried over
};

static_assert(sizeof(CItemStatus) == 316 && std::is_trivially_copyable_v<CItemStatus>);
static_assert(offsetof(CItemStatus, reservedAfterDefense) == 28);
static_assert(offsetof(CItemStatus, slotCount) == 32);
static_assert(offsetof(CItemStatus, slotAbilities) == 36);
static_assert(offsetof(CItemStatus, cursed) == 292);
static_assert(offsetof(CItemStatus, useIfTaken) == 297);
static_assert(offsetof(CItemStatus, anotherOption) == 300);
static_assert(offsetof(CItemStatus, shopItemID) == 304);
static_assert(offsetof(CItemStatus, reservedTrailing) == 308);

// How the one old attack and defense reach a current status.
enum class AttackCarryOver {
    // Base and current alike: result records, and actors of version-2 saves.
    BaseAndCurrent,
    // The current values only: actors of version-3 saves keep the base values their setup gave
    // (a base still 0 takes the current value, as the setters do).
    CurrentOnly,
};

// Into the status of an actor, through the current setters in the order that lets each clamp
// against the value set before it.
void carryOver(const CActorStatus& old, Actor::CActorStatus& status, AttackCarryOver attack);
// Into the zeroed status of a result record: as above, base and current alike, then life, hunger
// points and power stored as the old values held to the record's own limits.
void carryOverIntoRecord(const CActorStatus& old, Actor::CActorStatus& status);
// Into a newly created item's status.
void carryOver(const CItemStatus& old, Item::CItem& item);

} // namespace Fenmoor::Version3
