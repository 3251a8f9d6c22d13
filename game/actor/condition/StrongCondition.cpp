#include "game/actor/condition/StrongCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CStrongCondition::CStrongCondition(CActor* owner) : CConditionBase(owner) {}

void CStrongCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_reserved);
}

void CStrongCondition::begin(int32_t turns) {
    if (isActive()) {
        return;
    }
    beginCount(m_remainingTurns, turns, byOwner(20, kNoLimit));
}

void CStrongCondition::end() {
    endCount(m_remainingTurns);
}

void CStrongCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CStrongCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
