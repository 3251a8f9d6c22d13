#include "game/actor/condition/BadCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CBadCondition::CBadCondition(CActor* owner) : CConditionBase(owner) {}

void CBadCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CBadCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 50);
}

void CBadCondition::end() {
    endCount(m_remainingTurns);
}

void CBadCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CBadCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
