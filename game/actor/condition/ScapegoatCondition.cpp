#include "game/actor/condition/ScapegoatCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CScapegoatCondition::CScapegoatCondition(CActor* owner) : CConditionBase(owner) {}

void CScapegoatCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CScapegoatCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    beginCount(m_remainingTurns, turns, 20);
}

void CScapegoatCondition::end() {
    endCount(m_remainingTurns);
}

void CScapegoatCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CScapegoatCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
