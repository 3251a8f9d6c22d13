#include "game/actor/condition/DebilityCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CDebilityCondition::CDebilityCondition(CActor* owner) : CConditionBase(owner) {}

void CDebilityCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CDebilityCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, 20);
}

void CDebilityCondition::end() {
    endCount(m_remainingTurns);
}

void CDebilityCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CDebilityCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
