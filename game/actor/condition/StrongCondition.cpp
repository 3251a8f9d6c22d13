#include "game/actor/condition/StrongCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

#include <algorithm>

namespace Fenmoor::Actor::Condition {

namespace {
// The least attack rate of a strong owner; a higher rate is kept.
constexpr float kStrongAttackRate = 1.5f;
} // namespace

CStrongCondition::CStrongCondition(CActor* owner) : CConditionBase(owner) {}

void CStrongCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_reserved);
}

void CStrongCondition::begin(int32_t turns) {
    if (isActive()) {
        return;
    }
    beginCount(m_remainingTurns, turns, byOwner(20, kNoLimit));
    raiseAttackRate();
}

void CStrongCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
    getOwner()->getActorStatus().setAttackRate(1.0f);
}

// The start of turn has set the rates back to 1.0, so the raise is made again.
void CStrongCondition::onEnterTurn() {
    countDown(m_remainingTurns);
    if (isActive()) {
        raiseAttackRate();
    }
}

void CStrongCondition::raiseAttackRate() {
    CActorStatus& status = getOwner()->getActorStatus();
    status.setAttackRate(std::max(status.getAttackRate(), kStrongAttackRate));
}

void CStrongCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
