#include "game/actor/condition/TabooCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CTabooCondition::CTabooCondition(CActor* owner) : CConditionBase(owner) {}

void CTabooCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_reserved);
}

void CTabooCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 20);
}

void CTabooCondition::end() {
    endCount(m_remainingTurns);
}

void CTabooCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CTabooCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
