/*
 * Runs the report screen as a host for its script: initialize loads the script and passes it the
 * scene, and the script can then start or stop a movie, choose a record for the result scene or
 * capture the screen. At most one movie player is held, and it is released when an open fails or
 * the movie is stopped. The chosen record travels through the result settings, which the result
 * scene reads when it is constructed.
 */
#include "game/scene/Report.h"

#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/ExtraSceneFunctions.h"
#include "game/scene/SceneID.h"

namespace Fenmoor::Scene {

bool CReport::initialize() {
    if (!setupScript(kScriptPath, ScriptContext::ReportScene, &registerReportFunctions)) {
        return false;
    }
    m_pScript->callWithArgument("initialize", 0, CScriptValue(static_cast<void*>(this)));
    CGameManager* game = CGameManager::getInstance();
    game->setClearColor(0);
    game->getFrameTimer().reset();
    return true;
}

bool CReport::onComeBack(int32_t leftSceneID) {
    (void)leftSceneID;
    // A report script that does not care about coming back need not say so.
    if (m_pScript) {
        m_pScript->callNamedFunction("comeBack");
    }
    return true;
}

void CReport::onLostDevice() {
    if (m_pMovie) {
        m_pMovie->releaseDeviceObjects();
    }
}

void CReport::onResetDevice() {
    if (m_pMovie) {
        m_pMovie->recreateDeviceObjects();
    }
}

bool CReport::playMovie(const std::u16string& path, bool loop) {
    if (m_pMovie) {
        return false;
    }
    m_pMovie = CGameManager::getInstance()->createMoviePlayer();
    if (!openMovie(path, loop)) {
        // Without this the failed player would stay, and the test above would refuse each later
        // movie.
        releaseMovie();
        return false;
    }
    return true;
}

bool CReport::stopMovie() {
    if (!m_pMovie) {
        return false;
    }
    releaseMovie();
    return true;
}

bool CReport::setResultInfo(const std::u16string& dungeonKey, int32_t index) {
    CGameManager* game = CGameManager::getInstance();
    auto* data = dynamic_cast<CGameDataManager*>(game->getGameData());
    auto* settings = dynamic_cast<CSettingDataManager*>(game->getSettingData());
    const CResultRanking::List* list =
        data != nullptr ? data->getScoreAttackRankingList(dungeonKey) : nullptr;
    if (list == nullptr || settings == nullptr || index < 0 || static_cast<size_t>(index) >= list->size()) {
        return false;
    }
    const CResultInfo& entry = (*list)[static_cast<size_t>(index)];
    // Cleared before it is filled, so nothing from an earlier hand-over mixes with this one. An
    // entry that is not valid is still handed over; the return value then says false.
    settings->clearResultSetting();
    settings->getResultSetting().nextScene = Report;
    settings->setResultRecordToShow(std::make_shared<const CResultInfo>(entry));
    return entry.isValid();
}

void CReport::setCapture() {
    CGameManager* game = CGameManager::getInstance();
    Tavrin::Graphics::ITavrinRenderer* renderer = game->getRenderer();
    if (renderer != nullptr && game->getRenderTarget()) {
        renderer->getTextureManager()->copyScreenToTexture(game->getRenderTarget().get());
    }
}

} // namespace Fenmoor::Scene
