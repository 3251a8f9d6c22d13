#include "game/actor/condition/KillingCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

CKillingCondition::CKillingCondition(CActor* owner) : CConditionBase(owner) {}

void CKillingCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CKillingCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 1);
}

void CKillingCondition::end() {
    endCount(m_remainingTurns);
}

void CKillingCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CKillingCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
