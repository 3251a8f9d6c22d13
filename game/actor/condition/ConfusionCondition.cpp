#include "game/actor/condition/ConfusionCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CConfusionCondition::CConfusionCondition(CActor* owner) : CConditionBase(owner) {}

void CConfusionCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CConfusionCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, byOwner(10, 20));
}

void CConfusionCondition::end() {
    endCount(m_remainingTurns);
}

void CConfusionCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CConfusionCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
