/*
 * Drives a Lua script as a scene. `initialize` runs the script, hands it the scene and the boot
 * mode and starts a fade in. Until the fade's callback clears `m_bWaitFade`, `update` returns
 * without calling the script, while `draw` queues the script's drawing from the start. After that
 * each update passes the frame step on and turns the script's answer into a scene jump request.
 */
#include "game/scene/WorldMap.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ScreenEffect.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/data/game/GameDataManager.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/scene/GameSlot.h"
#include "game/scene/SceneID.h"
#include "game/scene/SceneResources.h"
#include "game/scene/ScriptNumber.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::Scene {

namespace {

// The script's `save()`: the game data into slot 0; true when it was written.
int saveGame(lua_State* L) {
    bool saved = false;
    try {
        // An exception must not travel out through the Lua call that led here, so a throwing save
        // becomes a false result like a refused one.
        saved = GameSlot::save(CWorldMap::kSaveSlot);
    } catch (...) {
        saved = false;
    }
    lua_pushboolean(L, saved ? 1 : 0);
    return 1;
}

} // namespace

// Clearing the shared pointer first makes a fade callback that still holds it see null and leave
// the scene alone.
CWorldMap::~CWorldMap() {
    *m_pSelf = nullptr;
    m_pScript.reset();
    releaseUnusedResources();
}

bool CWorldMap::initialize() {
    CGameManager* game = CGameManager::getInstance();
    if (const auto keys = game->getVirtualKey()) {
        keys->resetAll();
    }
    auto script = std::make_shared<CScriptController>();
    if (!script->load(kScriptPath, kChunkBufferSize)) {
        return false;
    }
    if (!script->addCommands(ScriptContext::WorldMapScene) || !script->run()) {
        return false;
    }
    // The member is set only once load, commands and run have all succeeded, so a failed
    // `initialize` leaves it null.
    m_pScript = std::move(script);
    // The script's top-level code has already run here, so `save` is there for the functions
    // called later, not for that code.
    m_pScript->getLuaApi()->registerFunction("save", &saveGame);
    m_pScript->callWithArgument("setScene", 0, CScriptValue(static_cast<void*>(this)));

    int32_t bootMode = 0;
    if (auto* settings = dynamic_cast<CSettingDataManager*>(game->getSettingData())) {
        bootMode = settings->getWorldMapSetting().bootMode;
    }
    if (auto* data = dynamic_cast<CGameDataManager*>(game->getGameData())) {
        // Stored before the script's `initialize` runs, so the story value and the argument agree
        // by then.
        data->setGlobalInt(kBootModeInteger, bootMode);
    }
    m_pScript->callWithArgument("initialize", 0, CScriptValue(bootMode));

    auto fadeIn = std::make_shared<Tavrin::Graphics::TvFadeScreenEffect>(
        Tavrin::Graphics::TvFadeScreenEffect::eFadeIn, kFadeInSeconds, 0.0f, true);
    fadeIn->addCallback([self = std::weak_ptr<CWorldMap*>(m_pSelf)] {
        if (const auto map = self.lock(); map && *map != nullptr) {
            (*map)->m_bWaitFade = false;
        }
    });
    // Without an effect controller nothing would run the callback, and `update` would wait for
    // good, so the wait ends here.
    if (Tavrin::Graphics::TvScreenEffectController* effects = game->getScreenEffectController()) {
        effects->add(std::move(fadeIn));
    } else {
        m_bWaitFade = false;
    }
    return true;
}

bool CWorldMap::update() {
    if (m_bWaitFade) {
        return true;
    }
    CGameManager* game = CGameManager::getInstance();
    m_pScript->callWithArgument("update", 0, CScriptValue(game->getFrameStep()));
    // No number, or one below 1: the world map stays.
    const int32_t next = firstNumber(m_pScript->callWithoutArguments("getJumpScene", 1)).value_or(0);
    if (next < 1) {
        return true;
    }
    if (next == SceneTypes::Dungeon) {
        // Cleared before the jump is requested, and only for the dungeon; other destinations leave
        // the flag as it was.
        if (IGameData* data = game->getGameData()) {
            data->setGlobalFlag(kDungeonEntryFlag, 0);
        }
    }
    game->requestSceneJump(next);
    return true;
}

bool CWorldMap::draw() {
    if (Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue()) {
        // The queue runs in this frame's drawing, while the scene still lives.
        CScriptController* script = m_pScript.get();
        queue->addRenderQueue(kScriptPriority, [script] { script->callAndDiscard("draw"); });
    }
    return true;
}

} // namespace Fenmoor::Scene
