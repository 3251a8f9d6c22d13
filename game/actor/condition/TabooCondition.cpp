#include "game/actor/condition/TabooCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

#include <algorithm>

namespace Fenmoor::Actor::Condition {

namespace {
// The least attack rate of an owner under the taboo; a higher rate is kept.
constexpr float kTabooAttackRate = 3.0f;
constexpr int32_t kBerserk = 16;
} // namespace

CTabooCondition::CTabooCondition(CActor* owner) : CConditionBase(owner) {}

void CTabooCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_reserved);
}

void CTabooCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 20);
    getOwner()->getConditionController().addCondition(kBerserk, m_remainingTurns);
    raiseAttackRate();
}

// The berserk condition it started runs on by its own count.
void CTabooCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
    getOwner()->getActorStatus().setAttackRate(1.0f);
}

// The start of turn has set the rates back to 1.0, so the raise is made again.
void CTabooCondition::onEnterTurn() {
    countDown(m_remainingTurns);
    if (isActive()) {
        raiseAttackRate();
    }
}

void CTabooCondition::raiseAttackRate() {
    CActorStatus& status = getOwner()->getActorStatus();
    status.setAttackRate(std::max(status.getAttackRate(), kTabooAttackRate));
}

void CTabooCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
