/*
 * Supplies the parts that conditions share: the two saved flags, checks on the owner, and the
 * count that beginCount starts, countDown lowers and endCount clears. The count itself lives in
 * the derived class and is passed by reference.
 */
#include "game/actor/condition/ConditionBase.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"

namespace Fenmoor::Actor::Condition {

namespace {
constexpr uint32_t kImmuneStabilityBit = 1u << 4;
constexpr uint32_t kBossCategory = 9;
} // namespace

void CConditionBase::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    serializer.serializeValue(m_enableAction);
    serializer.serializeValue(m_active);
}

void CConditionBase::update(float) {}

void CConditionBase::begin(int32_t) {}

bool CConditionBase::isOwnerPlayer() const {
    return m_owner != nullptr && m_owner->getActorType() == CActor::ActorType_Player;
}

bool CConditionBase::isOwnerImmune() const {
    return m_owner != nullptr && (m_owner->getActorStatus().getStabilityState() & kImmuneStabilityBit) != 0;
}

bool CConditionBase::isOwnerBoss() const {
    return m_owner != nullptr && m_owner->getOriginParam().getWeight(kBossCategory) != 0.0f;
}

int32_t CConditionBase::byOwner(int32_t player, int32_t others) const {
    return isOwnerPlayer() ? player : others;
}

void CConditionBase::beginCount(int32_t& remainingTurns, int32_t turns, int32_t defaultTurns) {
    setActive(true);
    remainingTurns = turns != 0 ? turns : defaultTurns;
}

// A count of 2 becomes 1, then 0, and only the third call reaches end.
void CConditionBase::countDown(int32_t& remainingTurns) {
    if (!isActive()) {
        return;
    }
    if (remainingTurns > 0) {
        --remainingTurns;
    } else if (remainingTurns == 0) {
        end();
    }
}

void CConditionBase::endCount(int32_t& remainingTurns) {
    setActive(false);
    remainingTurns = 0;
    // The controller reads this flag from inactive conditions too, so leaving it false would keep
    // it answering that the owner may not act.
    setEnableAction(true);
}

} // namespace Fenmoor::Actor::Condition
