#include "game/actor/condition/TripCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CTripCondition::CTripCondition(CActor* owner) : CConditionBase(owner) {}

void CTripCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CTripCondition::begin(int32_t turns) {
    if (isOwnerImmune() || !isOwnerPlayer()) {
        return;
    }
    beginCount(m_remainingTurns, turns, 20);
}

void CTripCondition::end() {
    endCount(m_remainingTurns);
}

void CTripCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

// The hallucination outlasts the stairs by one step: the count drops to 0 and the next
// start of turn ends it.
void CTripCondition::onChangeFloor() {
    if (isActive()) {
        m_remainingTurns = 0;
    }
}

} // namespace Fenmoor::Actor::Condition
