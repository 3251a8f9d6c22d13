#include "game/actor/condition/StealthCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CStealthCondition::CStealthCondition(CActor* owner) : CConditionBase(owner) {}

void CStealthCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CStealthCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, byOwner(20, kNoLimit));
}

void CStealthCondition::end() {
    endCount(m_remainingTurns);
}

void CStealthCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CStealthCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
