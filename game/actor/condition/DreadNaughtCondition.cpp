#include "game/actor/condition/DreadNaughtCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CDreadNaughtCondition::CDreadNaughtCondition(CActor* owner) : CConditionBase(owner) {}

void CDreadNaughtCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_reserved);
}

void CDreadNaughtCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, byOwner(20, kNoLimit));
}

void CDreadNaughtCondition::end() {
    endCount(m_remainingTurns);
}

void CDreadNaughtCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CDreadNaughtCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
