/*
 * Holds an active flag and a turn count that the base class runs down; an immune owner is refused
 * before anything changes, and a floor change ends it early.
 */
#include "game/actor/condition/BindCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

CBindCondition::CBindCondition(CActor* owner) : CConditionBase(owner) {}

void CBindCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CBindCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    // Comes after the immunity check, so an owner that refuses this condition keeps its dozing as
    // well.
    getOwner()->getConditionController().removeCondition(Effects::kDozing);
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : 10;
}

void CBindCondition::end() {
    endCount(m_remainingTurns);
}

void CBindCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CBindCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
