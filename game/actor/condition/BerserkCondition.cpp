#include "game/actor/condition/BerserkCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CBerserkCondition::CBerserkCondition(CActor* owner) : CConditionBase(owner) {}

void CBerserkCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CBerserkCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, byOwner(20, kNoLimit));
}

void CBerserkCondition::end() {
    endCount(m_remainingTurns);
}

void CBerserkCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CBerserkCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
