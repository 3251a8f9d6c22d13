#include "game/actor/condition/StealthExCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CStealthExCondition::CStealthExCondition(CActor* owner) : CConditionBase(owner) {}

void CStealthExCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

// A non-player begun with 0 turns is visible again at its next start of turn.
void CStealthExCondition::begin(int32_t turns) {
    getOwner()->getActorStatus().setVisible(false);
    beginCount(m_remainingTurns, turns, byOwner(20, 0));
}

void CStealthExCondition::end() {
    if (!isActive()) {
        return;
    }
    getOwner()->getActorStatus().setVisible(true);
    m_remainingTurns = 0;
    setActive(false);
}

// Counted also while inactive: the end at 0 then does nothing.
void CStealthExCondition::onEnterTurn() {
    if (m_remainingTurns > 0) {
        --m_remainingTurns;
    } else if (m_remainingTurns == 0) {
        end();
    }
}

void CStealthExCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
