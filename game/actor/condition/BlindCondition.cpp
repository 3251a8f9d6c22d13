#include "game/actor/condition/BlindCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CBlindCondition::CBlindCondition(CActor* owner) : CConditionBase(owner) {}

void CBlindCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CBlindCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, 15);
}

void CBlindCondition::end() {
    endCount(m_remainingTurns);
}

void CBlindCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CBlindCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
