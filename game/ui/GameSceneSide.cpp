/*
 * Connects the abstract scene interface to the concrete layers and windows of the game. The create
 * methods only construct an object and return it; a layer takes part in updating and drawing once
 * it is handed to pushLayer, which passes it to the layer manager held here. getSceneLayerManager
 * reaches that same manager through the game manager.
 */
#include "game/ui/GameSceneSide.h"

#include "game/core/manager/GameManager.h"
#include "game/ui/AdventureLayer.h"
#include "game/ui/GeneralWindow.h"
#include "game/ui/GeneralWindowLayer.h"
#include "game/ui/ItemMenuLayer.h"
#include "game/ui/PlayerLayer.h"
#include "game/ui/event/EventLayer.h"

namespace Fenmoor::SceneLayer {

bool CGameSceneSide::pushLayer(std::shared_ptr<ISceneLayer> layer) {
    // The cast yields null for a layer of a foreign type as well as for a null argument, and the
    // manager's answer to that is returned.
    return m_layers.pushLayer(std::dynamic_pointer_cast<CSceneLayer>(std::move(layer)));
}

std::shared_ptr<ISceneLayer> CGameSceneSide::createEventLayer() {
    return std::make_shared<Event::CEventLayer>();
}

std::shared_ptr<ISceneLayer> CGameSceneSide::createAdventureLayer(const std::u16string& scriptPath,
                                                                  void* first, void* second) {
    return std::make_shared<CAdventureLayer>(scriptPath, first, second);
}

std::shared_ptr<ISceneLayer> CGameSceneSide::createItemMenuLayer(const std::u16string& scriptPath) {
    return std::make_shared<CItemMenuLayer>(scriptPath);
}

std::shared_ptr<ISceneLayer> CGameSceneSide::createGeneralWindowLayer(const std::u16string& scriptPath) {
    return std::make_shared<CGeneralWindowLayer>(scriptPath);
}

std::shared_ptr<Actor::IPlayerLayerLink> CGameSceneSide::createPlayerLayer(Dungeon::CDungeon& dungeon,
                                                                           Actor::CActor& player) {
    return std::make_shared<CPlayerLayer>(dungeon, player);
}

std::shared_ptr<IGeneralWindow> CGameSceneSide::createGeneralWindow(int32_t frameStyle) {
    return std::make_shared<CGeneralWindow>(frameStyle);
}

CSceneLayerManager* getSceneLayerManager() {
    // Another implementation of the interface may be installed, in which case the cast gives null.
    // Callers must check the result, and they do not own it.
    auto* side = dynamic_cast<CGameSceneSide*>(&CGameManager::getInstance()->getSceneSide());
    return side != nullptr ? &side->getLayerManager() : nullptr;
}

} // namespace Fenmoor::SceneLayer
