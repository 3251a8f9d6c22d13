#include "game/actor/condition/DrunkenCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CDrunkenCondition::CDrunkenCondition(CActor* owner) : CConditionBase(owner) {}

void CDrunkenCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CDrunkenCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, byOwner(20, kNoLimit));
}

void CDrunkenCondition::end() {
    endCount(m_remainingTurns);
}

void CDrunkenCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CDrunkenCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
