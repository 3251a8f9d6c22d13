#include "game/actor/condition/UnhingedCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CUnhingedCondition::CUnhingedCondition(CActor* owner) : CConditionBase(owner) {}

void CUnhingedCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CUnhingedCondition::begin(int32_t turns) {
    if (isOwnerImmune() || getOwner()->getActorType() != CActor::ActorType_Enemy || isOwnerBoss()) {
        return;
    }
    beginCount(m_remainingTurns, turns, kNoLimit);
}

void CUnhingedCondition::end() {
    endCount(m_remainingTurns);
}

void CUnhingedCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CUnhingedCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
