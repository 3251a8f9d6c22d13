#include "game/actor/condition/DreadNaughtCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

namespace {
constexpr float kGiantScale = 1.8f;
constexpr float kPlayerLifeRateFactor = 2.0f;
} // namespace

CDreadNaughtCondition::CDreadNaughtCondition(CActor* owner) : CConditionBase(owner) {}

void CDreadNaughtCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_reserved);
}

void CDreadNaughtCondition::begin(int32_t turns) {
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : byOwner(20, kNoLimit);
    CActorStatus& status = getOwner()->getActorStatus();
    status.setScale(kGiantScale);
    if (isOwnerPlayer()) {
        status.setLifeRate(status.getLifeRate() * kPlayerLifeRateFactor);
    }
}

void CDreadNaughtCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
    getOwner()->getActorStatus().setScale(CActorStatus::kDefaultDrawScale);
}

// Only a count of exactly -1 lasts without limit; any other count of 0 or below ends. The
// owner's start of turn rebuilds its rates, so a giant player's life rate is doubled again.
void CDreadNaughtCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    if (m_remainingTurns >= 1) {
        --m_remainingTurns;
    } else if (m_remainingTurns != kNoLimit) {
        end();
    }
    if (isActive() && isOwnerPlayer()) {
        CActorStatus& status = getOwner()->getActorStatus();
        status.setLifeRate(status.getLifeRate() * kPlayerLifeRateFactor);
    }
}

void CDreadNaughtCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
