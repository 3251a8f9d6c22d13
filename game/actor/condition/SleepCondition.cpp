#include "game/actor/condition/SleepCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CSleepCondition::CSleepCondition(CActor* owner) : CConditionBase(owner) {}

void CSleepCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CSleepCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, 5);
}

void CSleepCondition::end() {
    endCount(m_remainingTurns);
}

void CSleepCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CSleepCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
