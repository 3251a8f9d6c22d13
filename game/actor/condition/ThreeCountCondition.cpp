#include "game/actor/condition/ThreeCountCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CThreeCountCondition::CThreeCountCondition(CActor* owner) : CConditionBase(owner) {}

void CThreeCountCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CThreeCountCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 3);
}

void CThreeCountCondition::end() {
    endCount(m_remainingTurns);
}

void CThreeCountCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CThreeCountCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
