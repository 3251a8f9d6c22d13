/*
 * Clears CGoodCondition through the owner's controller whenever it begins, then runs down its own
 * turns through the base class until end is called, by the count or by a floor change.
 */
#include "game/actor/condition/BadCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/GoodCondition.h"

namespace Fenmoor::Actor::Condition {

CBadCondition::CBadCondition(CActor* owner) : CConditionBase(owner) {}

void CBadCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CBadCondition::begin(int32_t turns) {
    CConditionController& conditions = getOwner()->getConditionController();
    if (conditions.isCondition(CGoodCondition::kType)) {
        conditions.removeCondition(CGoodCondition::kType);
    }
    setActive(true);
    // With the default, fifty starts of turn bring the count to 0 and the fifty-first ends it.
    m_remainingTurns = turns != 0 ? turns : 50;
}

void CBadCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
}

void CBadCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CBadCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
