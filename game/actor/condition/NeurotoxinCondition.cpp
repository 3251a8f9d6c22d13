/*
 * Wears down the owner's life rate while a turn count runs. begin() sets the count and makes the
 * first cut, and onEnterTurn() counts before cutting again. end() clears only the condition's own
 * state.
 */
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
    halveLifeRate();
}

// The lowered life rate is left as it is.
void CNeurotoxinCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
}

void CNeurotoxinCondition::onEnterTurn() {
    countDown(m_remainingTurns);
    // Checked after counting, so a start of turn that ends the poison cuts nothing.
    if (isActive()) {
        halveLifeRate();
    }
}

// Setting the life again holds it to the lowered total maximum.
void CNeurotoxinCondition::halveLifeRate() {
    CActorStatus& status = getOwner()->getActorStatus();
    // The cuts compound: from a rate of 1.0, begin() sets 0.5 and the next turn 0.25.
    status.setLifeRate(status.getLifeRate() * 0.5f);
    status.setLife(status.getLife());
}

void CNeurotoxinCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
