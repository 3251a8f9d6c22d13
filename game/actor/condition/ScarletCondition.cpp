#include "game/actor/condition/ScarletCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CScarletCondition::CScarletCondition(CActor* owner) : CConditionBase(owner) {}

void CScarletCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_reserved1);
    serializer.serializeValue(m_reserved2);
}

void CScarletCondition::begin(int32_t turns) {
    if (!isOwnerPlayer()) {
        return;
    }
    beginCount(m_remainingTurns, turns, kNoLimit);
}

void CScarletCondition::end() {
    endCount(m_remainingTurns);
}

void CScarletCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CScarletCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
