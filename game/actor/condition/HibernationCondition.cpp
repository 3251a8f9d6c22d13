#include "game/actor/condition/HibernationCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CHibernationCondition::CHibernationCondition(CActor* owner) : CConditionBase(owner) {}

void CHibernationCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CHibernationCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 5);
}

void CHibernationCondition::end() {
    endCount(m_remainingTurns);
}

void CHibernationCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CHibernationCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
