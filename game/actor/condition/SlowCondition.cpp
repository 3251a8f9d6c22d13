#include "game/actor/condition/SlowCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CSlowCondition::CSlowCondition(CActor* owner) : CConditionBase(owner) {}

void CSlowCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_actThisTurn);
}

void CSlowCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, isOwnerPlayer() || isOwnerBoss() ? 20 : kNoLimit);
}

void CSlowCondition::end() {
    endCount(m_remainingTurns);
}

void CSlowCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CSlowCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
