#include "game/actor/condition/LollopCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CLollopCondition::CLollopCondition(CActor* owner) : CConditionBase(owner) {}

void CLollopCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CLollopCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, byOwner(15, kNoLimit));
}

void CLollopCondition::end() {
    endCount(m_remainingTurns);
}

void CLollopCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CLollopCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
