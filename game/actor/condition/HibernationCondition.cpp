/*
 * Puts its owner to sleep and heals it at each start of turn. begin ends dozing, forbids acting
 * and locks the owner in its "Sleep" motion; onEnterTurn heals or, once life is full or the count
 * is 0, calls end, which frees the owner to walk.
 */
#include "game/actor/condition/HibernationCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

namespace {
constexpr float kHealPerTurn = 30.0f;
// The name of the heal in the battle log.
constexpr const char16_t* kHealName = u"冬眠";
} // namespace

CHibernationCondition::CHibernationCondition(CActor* owner) : CConditionBase(owner) {}

void CHibernationCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CHibernationCondition::begin(int32_t turns) {
    if (isActive()) {
        return;
    }
    CActor& owner = *getOwner();
    owner.getConditionController().removeCondition(Effects::kDozing);
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : 5;
    setEnableAction(false);
    // The motion starts before the lock is set, because the lock would hold it back; end releases
    // the lock first for the same reason.
    owner.playMotion(u"Sleep", false, false, true);
    owner.setMotionLock(true);
}

void CHibernationCondition::end() {
    // Without this guard a second end would force an owner that is already awake into "Walk".
    if (!isActive()) {
        return;
    }
    endCount(m_remainingTurns);
    CActor& owner = *getOwner();
    owner.setMotionLock(false);
    owner.playMotion(u"Walk", false, true, true);
}

// Heals every turn until the owner's life reaches its maximum (the block's own, without rates
// or extensions) or the count runs out.
void CHibernationCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    CActor& owner = *getOwner();
    const CActorStatus& status = owner.getActorStatus();
    // The turn that ends the sleep gives no heal. At 40 of 100 life and a count of 5, two full
    // heals reach 100, and the third start of turn ends it with 3 left. A negative count passes
    // this test, so only full life stops it.
    if (m_remainingTurns != 0 && status.getLife() < status.getMaxLife()) {
        --m_remainingTurns;
        Effects::changeOwnStatus(owner, kHealName, DamageMessage_Normal, kHealPerTurn, 0.0f);
    } else {
        end();
    }
}

void CHibernationCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
