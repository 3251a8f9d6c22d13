/*
 * Runs a plain timed condition that drives out its opposite. begin first removes a bad condition
 * the owner has, then sets the count, which goes down at each start of turn; a change of floor
 * ends it at once.
 */
#include "game/actor/condition/GoodCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/BadCondition.h"

namespace Fenmoor::Actor::Condition {

CGoodCondition::CGoodCondition(CActor* owner) : CConditionBase(owner) {}

void CGoodCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CGoodCondition::begin(int32_t turns) {
    // Good and bad form never stand together.
    CConditionController& conditions = getOwner()->getConditionController();
    if (conditions.isCondition(CBadCondition::kType)) {
        conditions.removeCondition(CBadCondition::kType);
    }
    setActive(true);
    // Beginning again replaces the count instead of adding to it: with 12 turns left, begin(0)
    // gives 30 and begin(5) gives 5.
    m_remainingTurns = turns != 0 ? turns : 30;
}

void CGoodCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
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
