/*
 * Runs a timed condition that shows the "Drunken" overlay on its owner. begin starts the overlay
 * and the count, each start of turn counts down, and ending, also forced by a change of floor,
 * stops the overlay and clears the count.
 */
#include "game/actor/condition/DrunkenCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

CDrunkenCondition::CDrunkenCondition(CActor* owner) : CConditionBase(owner) {}

void CDrunkenCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CDrunkenCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    Effects::showConditionAnimation(*getOwner(), u"Drunken");
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : byOwner(20, kNoLimit);
}

void CDrunkenCondition::end() {
    // The stop call names only the owner, not a condition, so ending while inactive could stop an
    // overlay that belongs to another condition.
    if (!isActive()) {
        return;
    }
    Effects::stopConditionAnimation(*getOwner());
    setActive(false);
    m_remainingTurns = 0;
}

void CDrunkenCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CDrunkenCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
