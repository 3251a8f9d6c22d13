#include "game/actor/condition/DozingCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

namespace {
// Actors of this category never doze.
constexpr uint32_t kSleeplessCategoryBit = 1u << 13;
} // namespace

void CDozingCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_asleep);
    serializer.serializeValue(m_roomEntered);
    serializer.serializeValue(m_remainingTurns);
}

void CDozingCondition::begin(int32_t turns) {
    if (isActive() || (getOwner() != nullptr &&
                       (getOwner()->getActorStatus().getCategory() & kSleeplessCategoryBit) != 0)) {
        return;
    }
    fallAsleep();
    setActive(true);
    m_remainingTurns = turns;
}

void CDozingCondition::end() {
    if (!isActive()) {
        return;
    }
    wakeUp();
    setActive(false);
    m_roomEntered = 0;
}

void CDozingCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

void CDozingCondition::fallAsleep() {
    setEnableAction(false);
    m_asleep = 1;
}

void CDozingCondition::wakeUp() {
    setEnableAction(true);
    m_remainingTurns = 0;
    m_asleep = 0;
}

} // namespace Fenmoor::Actor::Condition
