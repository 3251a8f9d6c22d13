/*
 * Hides the owner by clearing its visible flag, and shows it again when the count runs out, the
 * floor changes or the per-frame check finds a player who sees through it.
 */
#include "game/actor/condition/StealthCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/dungeon/Dungeon.h"

namespace Fenmoor::Actor::Condition {

namespace {
constexpr uint32_t kSeeThroughBit = 0;
} // namespace

CStealthCondition::CStealthCondition(CActor* owner) : CConditionBase(owner) {}

void CStealthCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CStealthCondition::begin(int32_t turns) {
    getOwner()->getActorStatus().setVisible(false);
    beginCount(m_remainingTurns, turns, byOwner(20, kNoLimit));
}

void CStealthCondition::end() {
    // An inactive condition at count 0 reaches this at every start of turn; without the check it
    // would set the visible flag even while another condition keeps the owner hidden.
    if (!isActive()) {
        return;
    }
    getOwner()->getActorStatus().setVisible(true);
    m_remainingTurns = 0;
    setActive(false);
}

// Counted also while inactive: the end at 0 then does nothing.
void CStealthCondition::onEnterTurn() {
    // A count of 2 goes to 1, then to 0, and the third start of turn ends it; a negative count is
    // left alone.
    if (m_remainingTurns > 0) {
        --m_remainingTurns;
    } else if (m_remainingTurns == 0) {
        end();
    }
}

// A player with stability bit 0 sees through the camouflage of anyone else at once.
void CStealthCondition::update(float) {
    if (!isActive()) {
        return;
    }
    const Dungeon::CDungeon* dungeon = Effects::currentDungeon();
    const CActor* player = dungeon != nullptr ? dungeon->getPlayer() : nullptr;
    if (player != nullptr && player != getOwner() && Effects::hasStability(*player, kSeeThroughBit)) {
        end();
    }
}

void CStealthCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
