#include "game/actor/condition/StealthExCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CStealthExCondition::CStealthExCondition(CActor* owner) : CConditionBase(owner) {}

void CStealthExCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CStealthExCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, byOwner(20, 0));
}

void CStealthExCondition::end() {
    endCount(m_remainingTurns);
}

void CStealthExCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CStealthExCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
