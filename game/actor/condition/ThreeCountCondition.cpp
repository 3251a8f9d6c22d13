/*
 * Counts down at the owner's starts of turn, floating the number over it, and then hands over to
 * condition 34 through the owner's condition controller. A floor change ends the count without
 * that last step.
 */
#include "game/actor/condition/ThreeCountCondition.h"

#include "engine/serialization/Serializer.h"
#include "engine/system/Text.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/FloorSeam.h"

#include <string>

namespace Fenmoor::Actor::Condition {

namespace {
constexpr int32_t kKilling = 34;
} // namespace

CThreeCountCondition::CThreeCountCondition(CActor* owner) : CConditionBase(owner) {}

void CThreeCountCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CThreeCountCondition::begin(int32_t turns) {
    beginCount(m_remainingTurns, turns, 3);
}

void CThreeCountCondition::end() {
    setActive(false);
    m_remainingTurns = 0;
}

// Each counted turn floats its number over the owner; the turn after the last turns the owner
// killing. Without a limit nothing happens.
void CThreeCountCondition::onEnterTurn() {
    if (!isActive()) {
        return;
    }
    // The number is shown before it is lowered, so a count of 3 floats 3, 2 and 1, and the fourth
    // start of turn takes the other branch.
    if (m_remainingTurns > 0) {
        showCount();
        --m_remainingTurns;
    } else if (m_remainingTurns == 0) {
        // Ended before the other condition is added, so this one is already inactive with its
        // count cleared when the controller is called.
        end();
        getOwner()->getConditionController().addCondition(kKilling, 0);
    }
}

void CThreeCountCondition::showCount() const {
    Dungeon::addFloorPopupText(Effects::currentDungeon(), getOwner()->getUniqueID(),
                               Tavrin::Utility::widen(std::to_string(m_remainingTurns)));
}

void CThreeCountCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
