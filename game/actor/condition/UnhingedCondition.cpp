/*
 * Takes hold only of enemies that are neither bosses nor immune, marks them with an animation
 * while it lasts, and stops it when the count runs out or the floor changes.
 */
#include "game/actor/condition/UnhingedCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

CUnhingedCondition::CUnhingedCondition(CActor* owner) : CConditionBase(owner) {}

void CUnhingedCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CUnhingedCondition::begin(int32_t turns) {
    if (isOwnerImmune() || getOwner()->getActorType() != CActor::ActorType_Enemy || isOwnerBoss()) {
        return;
    }
    beginCount(m_remainingTurns, turns, kNoLimit);
    Effects::showConditionAnimation(*getOwner(), u"Unhinged");
}

void CUnhingedCondition::end() {
    // The stop call below names no animation, so an inactive condition passing here at count 0
    // could otherwise stop one that another condition started.
    if (!isActive()) {
        return;
    }
    setActive(false);
    m_remainingTurns = 0;
    Effects::stopConditionAnimation(*getOwner());
}

// Counted also while inactive: the end at 0 then does nothing.
void CUnhingedCondition::onEnterTurn() {
    if (m_remainingTurns > 0) {
        // Reaching 0 here does not end it yet; the next start of turn does.
        --m_remainingTurns;
    } else if (m_remainingTurns == 0) {
        end();
    }
}

void CUnhingedCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
