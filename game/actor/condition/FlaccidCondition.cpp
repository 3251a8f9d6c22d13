#include "game/actor/condition/FlaccidCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CFlaccidCondition::CFlaccidCondition(CActor* owner) : CConditionBase(owner) {
    if (owner != nullptr) {
        m_force = owner->getActorStatus().getForce();
        m_maxForce = owner->getActorStatus().getMaxForce();
    }
}

void CFlaccidCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_force);
    serializer.serializeValue(m_maxForce);
}

void CFlaccidCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, byOwner(10, kNoLimit));
}

void CFlaccidCondition::end() {
    endCount(m_remainingTurns);
}

void CFlaccidCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CFlaccidCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
