#include "game/actor/condition/SleepCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/ItemAbility.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

namespace {
// Equipment that keeps the owner awake: an ability of any equipped item, a sign of the amulet.
constexpr uint32_t kSleeplessAbility = 4;
constexpr uint32_t kSleeplessAmuletSign = 104;
// Equipment that turns sleep into hibernation: an ability of any equipped item, a shield sign.
constexpr uint32_t kHibernateAbility = 57;
constexpr uint32_t kHibernateShieldSign = 157;
} // namespace

CSleepCondition::CSleepCondition(CActor* owner) : CConditionBase(owner) {}

void CSleepCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CSleepCondition::begin(int32_t turns) {
    CActor& owner = *getOwner();
    if (isOwnerImmune() || checkItemAbility(&owner, kSleeplessAbility) ||
        Effects::hasSign(owner.getEquippedAmuletItem(), kSleeplessAmuletSign)) {
        return;
    }
    CConditionController& conditions = owner.getConditionController();
    if (checkItemAbility(&owner, kHibernateAbility) ||
        Effects::hasSign(owner.getEquippedShieldItem(), kHibernateShieldSign)) {
        conditions.addCondition(Effects::kHibernation, 0);
        conditions.removeCondition(kType);
        return;
    }
    if (isActive()) {
        return;
    }
    conditions.removeCondition(Effects::kDozing);
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : 5;
    setEnableAction(false);
    // The pose is played before the lock, so that it is the last motion shown.
    owner.playMotion(u"Sleep", false, false, true);
    owner.setMotionLock(true);
}

// A dead owner keeps its lock and last pose.
void CSleepCondition::end() {
    if (!isActive()) {
        return;
    }
    endCount(m_remainingTurns);
    CActor& owner = *getOwner();
    if (owner.isAlive()) {
        owner.setMotionLock(false);
        owner.playMotion(u"Walk", false, true, true);
    }
}

void CSleepCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CSleepCondition::onDead() {
    if (isActive()) {
        end();
    }
}

void CSleepCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
