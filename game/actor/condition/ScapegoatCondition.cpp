#include "game/actor/condition/ScapegoatCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/Appearance.h"

namespace Fenmoor::Actor::Condition {

CScapegoatCondition::CScapegoatCondition(CActor* owner) : CConditionBase(owner) {}

void CScapegoatCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CScapegoatCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    // While the player hallucinates the owner keeps the look it has; the end of the
    // hallucination gives it the player's.
    std::u16string playerLook;
    if (!Appearance::playerHallucinates() && Appearance::playerDirectory(playerLook)) {
        Appearance::reskin(*getOwner(), playerLook);
    }
    beginCount(m_remainingTurns, turns, 20);
}

// A dead scapegoat keeps its disguise and the condition.
void CScapegoatCondition::end() {
    if (!getOwner()->isAlive()) {
        return;
    }
    getOwner()->setupAnimation(u"");
    endCount(m_remainingTurns);
}

void CScapegoatCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CScapegoatCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
