#include "game/actor/condition/ConfusionCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/ItemAbility.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

namespace {
// Equipment that keeps a clear head: an ability of any equipped item, a sign of the amulet.
constexpr uint32_t kClearHeadAbility = 3;
constexpr uint32_t kClearHeadAmuletSign = 103;
// An enemy whose confusion runs out stays confused for one more turn on a roll of this or less.
constexpr float kEnemyStayChance = 80.0f;
} // namespace

CConfusionCondition::CConfusionCondition(CActor* owner) : CConditionBase(owner) {}

void CConfusionCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CConfusionCondition::begin(int32_t turns) {
    CActor& owner = *getOwner();
    if (isOwnerImmune() || checkItemAbility(&owner, kClearHeadAbility) ||
        Effects::hasSign(owner.getEquippedAmuletItem(), kClearHeadAmuletSign)) {
        return;
    }
    Effects::showConditionAnimation(owner, u"Confusion");
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : byOwner(10, 20);
}

void CConfusionCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
    Effects::stopConditionAnimation(*getOwner());
}

void CConfusionCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    if (m_remainingTurns > 0) {
        --m_remainingTurns;
    } else if (m_remainingTurns == 0) {
        if (getOwner()->getActorType() == CActor::ActorType_Enemy &&
            Effects::drawRangeReal(1.0f, 100.0f) <= kEnemyStayChance) {
            m_remainingTurns = 1;
        } else {
            end();
        }
    }
}

void CConfusionCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
