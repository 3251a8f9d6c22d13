#include "game/actor/condition/ShelteredCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CShelteredCondition::CShelteredCondition(CActor* owner) : CConditionBase(owner) {}

void CShelteredCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CShelteredCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, byOwner(20, 50));
}

void CShelteredCondition::end() {
    endCount(m_remainingTurns);
}

void CShelteredCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CShelteredCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
