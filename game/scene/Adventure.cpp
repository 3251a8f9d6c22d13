#include "game/scene/Adventure.h"

#include "game/core/manager/GameManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/SceneResources.h"
#include "game/ui/AdventureLayer.h"

namespace Fenmoor::Scene {

namespace {

CSettingDataManager* settingData() {
    return dynamic_cast<CSettingDataManager*>(CGameManager::getInstance()->getSettingData());
}

} // namespace

CAdventure::~CAdventure() {
    // The layer's end sees this scene still current, so it posts no second jump.
    m_pLayer.reset();
    releaseUnusedResources();
}

bool CAdventure::initialize() {
    CGameManager* game = CGameManager::getInstance();
    if (IScreenFade* fade = game->getFade()) {
        fade->reset();
    }
    if (const auto keys = game->getVirtualKey()) {
        keys->resetAll();
    }
    std::u16string scenario;
    if (CSettingDataManager* settings = settingData()) {
        scenario = settings->getADVSetting().scriptFilePath.str();
    }
    m_pLayer = std::make_shared<SceneLayer::CAdventureLayer>(scenario);
    game->getSceneSide().pushLayer(m_pLayer);
    return true;
}

bool CAdventure::update() {
    if (m_bDone || (m_pLayer && m_pLayer->isAlive())) {
        return true;
    }
    m_bDone = true;
    // The block was cleared when this scene was entered: the scenario set the next scene. A
    // number without a scene (0 included) leads to the title.
    CSettingDataManager* settings = settingData();
    CGameManager::getInstance()->requestSceneJump(settings != nullptr ? settings->getADVSetting().nextScene
                                                                      : 0);
    return true;
}

} // namespace Fenmoor::Scene
