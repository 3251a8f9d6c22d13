/*
 * Keeps a condition in force for a number of turns, counted down at each start of turn and cut
 * short by a change of floor.
 */
#include "game/actor/condition/HeavyDrinkerCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CHeavyDrinkerCondition::CHeavyDrinkerCondition(CActor* owner) : CConditionBase(owner) {}

void CHeavyDrinkerCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CHeavyDrinkerCondition::begin(int32_t turns) {
    setActive(true);
    // A new begin overwrites what is left: with 5 turns to go, begin(0) sets 20.
    m_remainingTurns = turns != 0 ? turns : 20;
}

void CHeavyDrinkerCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
}

void CHeavyDrinkerCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CHeavyDrinkerCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
