#include "game/actor/condition/SlowCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/actor/condition/QuickCondition.h"

namespace Fenmoor::Actor::Condition {

namespace {
// A boss whose slowness runs out stays slowed on a roll of this or less.
constexpr float kBossStayChance = 80.0f;
constexpr float kWalkSpeed = 0.5f;
} // namespace

CSlowCondition::CSlowCondition(CActor* owner) : CConditionBase(owner) {}

void CSlowCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
    serializer.serializeValue(m_actThisTurn);
}

void CSlowCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    getOwner()->getConditionController().removeCondition(CQuickCondition::kType);
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : (isOwnerPlayer() || isBossEnemy() ? 20 : kNoLimit);
    m_actThisTurn = 1;
    setEnableAction(false);
}

void CSlowCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
    setEnableAction(true);
    getOwner()->setAnimationSpeed(1.0f);
}

// The owner acts on every other start of turn, beginning with the second after `begin`.
void CSlowCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    if (m_remainingTurns > 0) {
        --m_remainingTurns;
        flip();
    } else if (m_remainingTurns < 0) {
        flip();
    } else {
        // A slowed boss shakes it off only on a roll above 80; the alternation stands still
        // for the extra turn.
        if (isBossEnemy() && Effects::drawRangeReal(1.0f, 100.0f) <= kBossStayChance) {
            m_remainingTurns = 1;
            return;
        }
        m_remainingTurns = 0;
        setEnableAction(true);
        end();
    }
}

void CSlowCondition::update(float) {
    if (isActive()) {
        Effects::setWalkSpeed(*getOwner(), kWalkSpeed);
    }
}

void CSlowCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

bool CSlowCondition::isBossEnemy() const {
    return getOwner()->getActorType() == CActor::ActorType_Enemy && isOwnerBoss();
}

void CSlowCondition::flip() {
    const bool acted = m_actThisTurn != 0;
    setEnableAction(!acted);
    m_actThisTurn = acted ? 0 : 1;
}

} // namespace Fenmoor::Actor::Condition
