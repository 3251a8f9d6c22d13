#include "game/actor/condition/HypnoticCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CHypnoticCondition::CHypnoticCondition(CActor* owner) : CConditionBase(owner) {}

void CHypnoticCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CHypnoticCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 1);
}

void CHypnoticCondition::end() {
    endCount(m_remainingTurns);
}

void CHypnoticCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CHypnoticCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
