/*
 * Speeds the owner up by alternating double and single turns under a turn count. begin() makes the
 * first start of turn a double one, and onEnterTurn() then flips the flag each time. update()
 * handles only the walking speed, which end() puts back to 1.0.
 */
#include "game/actor/condition/QuickCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/actor/condition/SlowCondition.h"

namespace Fenmoor::Actor::Condition {

namespace {
// Floors where a quickening lasts half as long.
constexpr int32_t kShortQuickFloorType = 1;
constexpr float kWalkSpeed = 2.0f;
} // namespace

CQuickCondition::CQuickCondition(CActor* owner) : CConditionBase(owner) {}

void CQuickCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_doubleTurn);
}

void CQuickCondition::begin(int32_t turns) {
    getOwner()->getConditionController().removeCondition(CSlowCondition::kType);
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : byOwner(20, kNoLimit);
    m_doubleTurn = 1;
    // Only a positive count is halved, so a limitless one stays limitless. 20 becomes 10, while 1
    // becomes 0 and the next start of turn ends the condition.
    if (m_remainingTurns > 0 && Effects::currentDungeon() != nullptr &&
        Effects::floorType() == kShortQuickFloorType) {
        m_remainingTurns /= 2;
    }
}

void CQuickCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
    m_doubleTurn = 0;
    getOwner()->setAnimationSpeed(1.0f);
}

// Every other start of turn the owner acts twice before the turn order moves on.
void CQuickCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    if (m_doubleTurn != 0) {
        getOwner()->setTurnCount(2);
    }
    // A count of 0 ends at the following start of turn, not when it is reached; a negative count
    // is left alone and never runs out here.
    if (m_remainingTurns > 0) {
        --m_remainingTurns;
    } else if (m_remainingTurns == 0) {
        end();
    }
    m_doubleTurn = m_doubleTurn != 0 ? 0 : 1;
}

void CQuickCondition::update(float) {
    if (isActive()) {
        Effects::setWalkSpeed(*getOwner(), kWalkSpeed);
    }
}

void CQuickCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
