#include "game/actor/condition/InvincibleCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CInvincibleCondition::CInvincibleCondition(CActor* owner) : CConditionBase(owner) {}

void CInvincibleCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CInvincibleCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, byOwner(30, 15));
}

void CInvincibleCondition::end() {
    endCount(m_remainingTurns);
}

void CInvincibleCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CInvincibleCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
