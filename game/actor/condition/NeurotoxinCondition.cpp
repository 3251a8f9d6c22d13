#include "game/actor/condition/NeurotoxinCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CNeurotoxinCondition::CNeurotoxinCondition(CActor* owner) : CConditionBase(owner) {}

void CNeurotoxinCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_reserved);
}

void CNeurotoxinCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 30);
}

void CNeurotoxinCondition::end() {
    endCount(m_remainingTurns);
}

void CNeurotoxinCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CNeurotoxinCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
