#include "game/actor/condition/ArmorCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

namespace {
constexpr int32_t kLevelCap = 3;
} // namespace

void CArmorCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_durability);
}

// The armour of the player is the strongest; an enemy's grows with its grade and level, up to
// the same cap.
void CArmorCondition::begin(int32_t turns) {
    m_remainingTurns = turns != 0 ? turns : kNoLimit;
    int32_t level = kLevelCap;
    if (getOwner() != nullptr && getOwner()->getActorType() == CActor::ActorType_Enemy) {
        const CActorStatus& status = getOwner()->getActorStatus();
        const int64_t grown = int64_t{status.getGrade()} + status.getLevel() - 1;
        level = grown < 0 || grown > kLevelCap ? kLevelCap : static_cast<int32_t>(grown);
    }
    m_durability = level * 20 - 10;
    if (m_durability < 0) {
        m_durability = 5;
    }
    setActive(true);
}

void CArmorCondition::end() {
    m_remainingTurns = 0;
    m_durability = 0;
    setActive(false);
}

void CArmorCondition::onChangeFloor() {
    if (m_durability > 0) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
