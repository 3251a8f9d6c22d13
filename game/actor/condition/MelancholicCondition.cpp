#include "game/actor/condition/MelancholicCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CMelancholicCondition::CMelancholicCondition(CActor* owner) : CConditionBase(owner) {}

void CMelancholicCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CMelancholicCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 10);
}

void CMelancholicCondition::end() {
    endCount(m_remainingTurns);
}

void CMelancholicCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CMelancholicCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
