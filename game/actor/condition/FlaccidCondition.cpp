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
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : byOwner(10, kNoLimit);
    slacken();
}

// The rate is not given back: the owner's start of turn rebuilds the rates anyway.
void CFlaccidCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
}

// The owner's start of turn rebuilds its rates before the conditions run, so the slack is
// applied again each turn.
void CFlaccidCondition::onEnterTurn() {
    countDown(m_remainingTurns);
    if (isActive()) {
        slacken();
    }
}

void CFlaccidCondition::slacken() {
    CActorStatus& status = getOwner()->getActorStatus();
    if (isOwnerPlayer()) {
        status.setForceRate(0.0f);
    } else {
        status.setAttackRate(0.0f);
    }
}

void CFlaccidCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
