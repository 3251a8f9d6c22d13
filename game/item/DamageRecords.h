#pragma once

#include "engine/system/LiveObjects.h"

#include <cstdint>
#include <string>

namespace Fenmoor::Actor {
class CActor;
}
namespace Fenmoor::Item {
class CItem;
}
namespace Fenmoor::Item::Sign {
class CSign;
}
namespace Fenmoor::Dungeon {
class CLandform;
}

namespace Fenmoor {

// The damage kinds a damage parameter selects.
enum EDamageType : int32_t {
    DamageType_None = 0,
    DamageType_Blow = 1,
    DamageType_Explosion = 2,
    DamageType_ActorStatus = 3,
    DamageType_Fixed = 4,
    DamageType_Condition = 5,
    DamageType_Danmaku = 6,
    DamageType_ItemStatus = 7,
    DamageType_SignStatus = 8,
};

// What caused a damage.
enum EDamageSourceType : int32_t {
    DamageSource_None = 0,
    DamageSource_Actor = 1,
    DamageSource_Item = 2,
    DamageSource_Landform = 3,
};

// The kinds of battle-log line a damage writes: hidden (the log drops them), normal and
// background.
enum EDamageMessageMode : int32_t {
    DamageMessage_Hidden = 0,
    DamageMessage_Normal = 2,
    DamageMessage_Background = 3,
};

// What did a damage: its kind, where it came from and the objects behind it. A plain value;
// the pointers are borrowed and may outlive their objects (scripts look the attacker up again
// by its unique ID).
struct CDamageSource {
    int32_t damageType = DamageType_None;
    int32_t sourceType = DamageSource_None;
    // The skill, attack or effect that did it; empty when unnamed.
    std::u16string name;
    // The origin actor's (source type 1) or origin item's (source type 2) unique ID.
    uint32_t uniqueID = 0;
    Actor::CActor* originActor = nullptr;
    Item::CItem* originItem = nullptr;
    Dungeon::CLandform* originLandform = nullptr;

    // Back to no damage from nothing.
    void clear() { *this = CDamageSource(); }
};

// What happens to an actor: the damage kind with its source and the values of that kind. The
// change fields are deltas, 0 leaving the value alone. The four final rates outlive `clear`:
// they hold for every later damage of the actor until a script sets them again.
struct CDamageParam {
    static constexpr float kDefaultDamageRate = 1.0f;
    static constexpr float kDefaultPenetrationRate = 0.0f;
    static constexpr float kDefaultCriticalRate = 0.0f;
    // Above any percentage: the default hit chance of each kind applies.
    static constexpr float kDefaultHitRate = 2147483648.0f;

    // The rates at their defaults and every other field cleared.
    CDamageParam() = default;

    // Every field to its default except the four rates.
    void clear();
    // The four rates to their defaults.
    void resetRates();

    CDamageSource source;
    // Actor status changes.
    int32_t level = 0;
    float maxLife = 0.0f;
    float life = 0.0f;
    float maxHungerPoint = 0.0f;
    float hungerPoint = 0.0f;
    int32_t maxForce = 0;
    int32_t force = 0;
    int32_t power = 0;
    int32_t grade = 0;
    int32_t attack = 0;
    int32_t defense = 0;
    // Fixed damage as a change of life (negative hurts), or instant death with the kill flag.
    float fixedAmount = 0.0f;
    bool kill = false;
    // Condition damage.
    int32_t conditionType = 0;
    int32_t turnCount = 0;
    // Kept for scripts; no calculation reads them.
    int32_t danmakuValue1 = 0;
    int32_t danmakuValue2 = 1;
    // Item status changes.
    Item::CItem* item = nullptr;
    int32_t itemAttack = 0;
    int32_t itemDefense = 0;
    int32_t slotCount = 0;
    int32_t curse = 0;
    int32_t blessed = 0;
    int32_t frozen = 0;
    int32_t unidentified = 0;
    // Sign status change.
    Item::Sign::CSign* sign = nullptr;
    int32_t signCurse = 0;
    // The final rates (percentages except the damage rate).
    float damageRate = kDefaultDamageRate;
    float penetrationRate = kDefaultPenetrationRate;
    float criticalRate = kDefaultCriticalRate;
    float hitRate = kDefaultHitRate;
    // The kind of the battle-log lines of this damage (EDamageMessageMode).
    int32_t messageMode = DamageMessage_Normal;
    // Queue a damage action when the applied result hits.
    bool callEvent = true;
};

// What a damage did. `parameter` carries the condition type and turn count of a condition
// damage for the scripts.
// Every result is listed among the live results for its whole life (TvLiveObjects), so a
// handle a script hands back is read only while it is a result.
struct CDamageResult {
    CDamageResult() {
        reset();
        Tavrin::System::TvLiveObjects<CDamageResult>::add(this);
    }
    CDamageResult(const CDamageResult& other)
        : hit(other.hit), critical(other.critical), amount(other.amount), source(other.source),
          parameter(other.parameter) {
        Tavrin::System::TvLiveObjects<CDamageResult>::add(this);
    }
    CDamageResult& operator=(const CDamageResult&) = default;
    ~CDamageResult() { Tavrin::System::TvLiveObjects<CDamageResult>::remove(this); }

    // No hit, no critical, amount 0, no source, the parameter cleared.
    void reset();

    bool hit = false;
    bool critical = false;
    float amount = 0.0f;
    CDamageSource source;
    CDamageParam parameter;
};

// A damage amount as whole points: cut toward zero after holding it to the 32-bit range (an
// amount a script or a file made huge must not overflow the conversion); NaN counts as 0.
inline int32_t wholeDamagePoints(float amount) {
    if (amount != amount) {
        return 0;
    }
    if (amount >= 2147483648.0f) {
        return INT32_MAX;
    }
    if (amount <= -2147483648.0f) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(amount);
}

} // namespace Fenmoor
