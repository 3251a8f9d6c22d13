/*
 * Holds its owner still for a number of turns. begin pauses the body, shield and weapon
 * animations, locks motion and forbids acting; end sets the animations going again and releases
 * the lock. In between, each start of turn lowers the count and renews the ban on acting, while
 * damage or a change of floor can end the hold early.
 */
#include "game/actor/condition/FreezeCondition.h"

#include "engine/serialization/Serializer.h"
#include "engine/sprite/ZimObject.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

CFreezeCondition::CFreezeCondition(CActor* owner) : CConditionBase(owner) {}

void CFreezeCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CFreezeCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    CActor& owner = *getOwner();
    // Dozing goes before the pauses and locks below are set, so that nothing its removal does to
    // the owner can undo them.
    owner.getConditionController().removeCondition(Effects::kDozing);
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : 30;
    if (const auto& body = owner.getAnimation()) {
        body->pause();
    }
    owner.setMotionLock(true);
    const auto& shield = owner.getShieldAnimation();
    if (shield && owner.getEquippedShieldItem() != nullptr && !shield->isStop()) {
        shield->pause();
    }
    const auto& weapon = owner.getWeaponAnimation();
    if (weapon && owner.getEquippedWeaponItem() != nullptr && !weapon->isStop()) {
        weapon->pause();
    }
    setEnableAction(false);
}

void CFreezeCondition::end() {
    CActor& owner = *getOwner();
    if (const auto& body = owner.getAnimation()) {
        body->play();
    }
    // The lock must go before the "Walk" motion below, since no motion plays while it is set.
    owner.setMotionLock(false);
    // A dead owner gets its body animation and lock back but is not put into "Walk", and its
    // shield and weapon stay paused.
    if (owner.isAlive()) {
        const auto& shield = owner.getShieldAnimation();
        if (shield && owner.getEquippedShieldItem() != nullptr) {
            shield->play();
        }
        const auto& weapon = owner.getWeaponAnimation();
        if (weapon && owner.getEquippedWeaponItem() != nullptr) {
            weapon->play();
        }
        owner.playMotion(u"Walk", false, true, true);
    }
    endCount(m_remainingTurns);
}

void CFreezeCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    // The count is tested before it is lowered: a count of 2 forbids acting at two starts of turn
    // (2 to 1, 1 to 0) and ends at the third. A negative count matches neither branch and stays.
    if (m_remainingTurns > 0) {
        --m_remainingTurns;
        setEnableAction(false);
    } else if (m_remainingTurns == 0) {
        setEnableAction(true);
        end();
    }
}

// Any damage wakes a frozen actor, except a new freezing.
void CFreezeCondition::onDamage() {
    if (isActive() && getOwner()->getDamageCalculate().getDamageParam().conditionType != kType) {
        end();
    }
}

void CFreezeCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
