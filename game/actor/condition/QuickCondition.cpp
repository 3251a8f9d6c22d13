#include "game/actor/condition/QuickCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CQuickCondition::CQuickCondition(CActor* owner) : CConditionBase(owner) {}

void CQuickCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_doubleTurn);
}

void CQuickCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, byOwner(20, kNoLimit));
}

void CQuickCondition::end() {
    endCount(m_remainingTurns);
}

void CQuickCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CQuickCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
