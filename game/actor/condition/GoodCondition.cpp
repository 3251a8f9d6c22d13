#include "game/actor/condition/GoodCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CGoodCondition::CGoodCondition(CActor* owner) : CConditionBase(owner) {}

void CGoodCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CGoodCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 30);
}

void CGoodCondition::end() {
    endCount(m_remainingTurns);
}

void CGoodCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CGoodCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
