#include "game/actor/condition/BerserkCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

CBerserkCondition::CBerserkCondition(CActor* owner) : CConditionBase(owner) {}

void CBerserkCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CBerserkCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : byOwner(20, kNoLimit);
    if (isOwnerPlayer()) {
        setEnableAction(false);
    }
}

void CBerserkCondition::end() {
    endCount(m_remainingTurns);
}

// A berserk player does not choose: its own start-of-turn script runs once more here, before
// the regular call of the actor's start of turn, unless it is held fast or asleep.
void CBerserkCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    if (m_remainingTurns > 0) {
        --m_remainingTurns;
        if (isOwnerPlayer()) {
            setEnableAction(false);
            const CConditionController& conditions = getOwner()->getConditionController();
            if (!conditions.isCondition(Effects::kFreeze) && !conditions.isCondition(Effects::kSleep) &&
                !conditions.isCondition(Effects::kHibernation)) {
                Effects::callScriptFunction(*getOwner(), {"Actor", "onEnterTurn"});
            }
        }
    } else if (m_remainingTurns == 0) {
        end();
    }
}

void CBerserkCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
