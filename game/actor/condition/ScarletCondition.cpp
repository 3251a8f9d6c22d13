#include "game/actor/condition/ScarletCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"

namespace Fenmoor::Actor::Condition {

namespace {
using Effects::kGood;
constexpr int32_t kForceRaise = 3;
} // namespace

CScarletCondition::CScarletCondition(CActor* owner) : CConditionBase(owner) {}

void CScarletCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_reserved1);
    serializer.serializeValue(m_reserved2);
}

void CScarletCondition::begin(int32_t turns) {
    if (!isOwnerPlayer()) {
        return;
    }
    beginCount(m_remainingTurns, turns, kNoLimit);
    // The good condition takes the argument as given: 0 gives it its own default length.
    getOwner()->getConditionController().addCondition(kGood, turns);
    raiseForce();
}

// The good condition and the force extension are left as they are.
void CScarletCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
}

void CScarletCondition::onEnterTurn() {
    countDown(m_remainingTurns);
    if (isActive()) {
        raiseForce();
    }
}

void CScarletCondition::raiseForce() {
    CActorStatus& status = getOwner()->getActorStatus();
    status.setForceExtension(status.getForceExtension() + kForceRaise);
}

void CScarletCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
