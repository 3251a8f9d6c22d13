/*
 * Swaps the dungeon's map and managers, and frees objects taken out of play. The removal methods
 * only park those objects in two lists, and releaseRemoved ends that hold at a point where nothing
 * still uses their raw pointers.
 */
#include "game/dungeon/Dungeon.h"

#include "game/actor/Actor.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Landform.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/TurnController.h"
#include "game/item/Item.h"

namespace Fenmoor::Dungeon {

void CDungeon::setMap(std::shared_ptr<CMap> map) {
    if (m_pMap) {
        // The old map may outlive this call through another shared pointer, so its path grid must
        // stop asking this dungeon for its rules before the new map's grid starts to.
        m_pMap->getPathGrid().setRules(nullptr);
    }
    m_pMap = std::move(map);
    if (m_pMap) {
        m_pMap->getPathGrid().setRules(this);
    }
}

void CDungeon::releaseRemoved() {
    // Moved out first: a destructor may reach the dungeon and find the lists empty.
    auto actors = std::move(m_removedActors);
    auto landforms = std::move(m_removedLandforms);
    m_removedActors.clear();
    m_removedLandforms.clear();
}

void CDungeon::setTurnController(std::shared_ptr<CTurnController> controller) {
    m_pTurnController = std::move(controller);
}

void CDungeon::setActionManager(std::shared_ptr<Action::CActionManager> manager) {
    m_pActionManager = std::move(manager);
}

void CDungeon::setMessageManager(std::shared_ptr<CMessageManager> manager) {
    m_pMessageManager = std::move(manager);
}

void CDungeon::setEffectManager(std::shared_ptr<IEffectList> effects) {
    m_pEffectManager = std::move(effects);
}

} // namespace Fenmoor::Dungeon
