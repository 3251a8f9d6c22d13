#include "game/actor/condition/FreezeCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CFreezeCondition::CFreezeCondition(CActor* owner) : CConditionBase(owner) {}

void CFreezeCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CFreezeCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, 30);
}

void CFreezeCondition::end() {
    endCount(m_remainingTurns);
}

void CFreezeCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CFreezeCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
