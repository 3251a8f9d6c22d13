/*
 * Runs a counted condition whose side effects differ by owner: any owner gets the animation, while
 * a player's minimap is also hidden and its map view is flagged on each update. The end undoes
 * what begin did to the minimap and the animation.
 */
#include "game/actor/condition/BlindCondition.h"

#include "engine/serialization/Serializer.h"
#include "game/actor/Actor.h"
#include "game/actor/condition/ConditionEffects.h"
#include "game/core/manager/GameManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MapRenderer.h"

namespace Fenmoor::Actor::Condition {

namespace {

std::shared_ptr<Dungeon::CDungeon> currentDungeon() {
    return CGameManager::getInstance()->getDungeon();
}

// Without a current dungeon there is no floor data to change, and the call does nothing.
void showMiniMap(bool shown) {
    if (const auto dungeon = currentDungeon()) {
        dungeon->getFloorData().miniMapShown = shown ? 1 : 0;
    }
}

} // namespace

CBlindCondition::CBlindCondition(CActor* owner) : CConditionBase(owner) {}

void CBlindCondition::serialize(Tavrin::Serialization::TvSerializer& serializer) {
    CConditionBase::serialize(serializer);
    serializer.serializeValue(m_remainingTurns);
}

void CBlindCondition::begin(int32_t turns) {
    if (isOwnerImmune()) {
        return;
    }
    setActive(true);
    m_remainingTurns = turns != 0 ? turns : 15;
    if (isOwnerPlayer()) {
        showMiniMap(false);
    }
    Effects::showConditionAnimation(*getOwner(), u"Blind");
}

void CBlindCondition::end() {
    // An end on an inactive condition must not pass here, or it would turn the player's minimap on
    // and stop the animation without a matching begin.
    if (!isActive()) {
        return;
    }
    setActive(false);
    m_remainingTurns = 0;
    if (isOwnerPlayer()) {
        showMiniMap(true);
    }
    Effects::stopConditionAnimation(*getOwner());
}

void CBlindCondition::update(float) {
    if (!isActive() || !isOwnerPlayer()) {
        return;
    }
    if (const auto dungeon = currentDungeon()) {
        if (Dungeon::CMapRenderer* view = dungeon->getMapRenderer()) {
            view->setBlind(true);
        }
    }
}

void CBlindCondition::onEnterTurn() {
    countDown(m_remainingTurns);
}

void CBlindCondition::onChangeFloor() {
    if (isActive()) {
        end();
    }
}

} // namespace Fenmoor::Actor::Condition
