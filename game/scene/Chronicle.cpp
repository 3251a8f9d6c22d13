/*
 * Runs a scene whose behaviour comes from a Lua script and decides when its movie is visible. The
 * setup in initialize must succeed first; the first beforeUpdate then passes the scene's own
 * pointer to the script's "initialize". After that startFade clears m_bFadeFinished, the fade's
 * callback sets it, and drawsMovie reads it.
 */
#include "game/scene/Chronicle.h"

#include "engine/graphics/ScreenEffect.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/scene/ExtraSceneFunctions.h"

namespace Fenmoor::Scene {

bool CChronicle::initialize() {
    CGameManager* game = CGameManager::getInstance();
    m_pMovie = game->createMoviePlayer();
    if (!setupScript(kScriptPath, ScriptContext::ChronicleScene, &registerChronicleFunctions)) {
        return false;
    }
    game->getFrameTimer().reset();
    return true;
}

void CChronicle::beforeUpdate() {
    if (m_bInitialized) {
        return;
    }
    if (m_pScript) {
        m_pScript->callWithArgument("initialize", 0, CScriptValue(static_cast<void*>(this)));
    }
    CGameManager::getInstance()->setClearColor(0);
    m_bInitialized = true;
}

bool CChronicle::drawsMovie() const {
    return CExtraScriptScene::drawsMovie() && !m_bFadeFinished;
}

void CChronicle::startFade(int32_t type, float seconds) {
    Tavrin::Graphics::TvScreenEffectController* effects =
        CGameManager::getInstance()->getScreenEffectController();
    // Without a controller the flag keeps its value, so a movie already hidden by an earlier fade
    // stays hidden.
    if (effects == nullptr) {
        return;
    }
    auto fade = std::make_shared<Tavrin::Graphics::TvFadeScreenEffect>(type, seconds, 0.0f, true);
    m_bFadeFinished = false;
    fade->addCallback([scene = weak_from_this()] {
        if (const auto chronicle = scene.lock()) {
            chronicle->m_bFadeFinished = true;
        }
    });
    effects->add(fade);
}

} // namespace Fenmoor::Scene
