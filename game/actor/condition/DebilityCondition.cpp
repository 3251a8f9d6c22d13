#include "game/actor/condition/DebilityCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

namespace {
constexpr const char16_t* kDrainName = u"衰弱";
// Below this life a debilitated non-player recovers.
constexpr float kNonPlayerRecoveryLife = 2.0f;
} // namespace

CDebilityCondition::CDebilityCondition(CActor* owner) : CConditionBase(owner) {}

void CDebilityCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CDebilityCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : 20;
}

void CDebilityCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
}

// The player's debility runs by count; any other owner's lasts until its life falls below
// 2.0. Each turn costs one life point and one hunger point, silently; a player who dies of it
// collapses through the dead action.
void CDebilityCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    CActor& owner = *getOwner();
    if (isOwnerPlayer()) {
        --m_remainingTurns;
    } else if (owner.getActorStatus().getLife() < kNonPlayerRecoveryLife) {
        m_remainingTurns = 0;
    }
    if (m_remainingTurns <= 0) {
        end();
        return;
    }
    Effects::changeOwnStatus(owner, kDrainName, DamageMessage_Hidden, -1.0f, 0.0f);
    Effects::changeOwnStatus(owner, kDrainName, DamageMessage_Hidden, 0.0f, -1.0f);
    if (!owner.isAlive() && isOwnerPlayer()) {
        Effects::pushScripting(Effects::kDeadActionScript, owner);
    }
}

void CDebilityCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
