/*
 * Runs a dungeon floor as a state machine: loading, play, an event script, the jump to another
 * scene and the game over. Each state consumes the draw and update events by answering null and
 * returns the top state for the rest; the update and draw helpers below do the work of a frame.
 * Requests to change the state made on the loader thread are queued as deferred calls before they
 * reach transitionTo, which restarts the step counter that loading and game over share. Slow work
 * goes the other way, as jobs that load an event script or set up a floor.
 */
#include "engine/graphics/RenderQueue.h"
#include "engine/io/Path.h"
#include "engine/movie/TheoraPlayer.h"
#include "engine/system/DebugOutput.h"
#include "engine/thread/Thread.h"
#include "game/actor/Actor.h"
#include "game/actor/PlayerLayerLink.h"
#include "game/core/manager/EffectList.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/RequiredFunction.h"
#include "game/core/script/ScriptController.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/dungeon/ActionManager.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MessageManager.h"
#include "game/dungeon/TurnController.h"

#include <lua5.1/lua.hpp>

namespace Fenmoor::Dungeon {

namespace {

// The scene the game over leaves for when the floor names none.
constexpr int32_t kResultScene = 10;
// Draw priorities: the screen-effect layer for the loading screen, the HUD layer.
constexpr uint32_t kLoadingDrawPriority = 5500000;
constexpr uint32_t kHudDrawPriority = 7000000;
constexpr uint32_t kEventScriptCapacity = 131072;
// The story flag that tells the scripts the player has fallen.
constexpr uint32_t kGameOverFlag = 512;

constexpr float kLoadingFadeInSeconds = 2.0f;
constexpr float kLoadingFadeOutSeconds = 0.5f;
constexpr float kFloorFadeInSeconds = 0.5f;
constexpr float kGameOverWaitSeconds = 2.6f;
constexpr float kGameOverFadeSeconds = 1.0f;
constexpr float kFallenFadeSeconds = 0.7f;
constexpr float kFallenFadeFrom = 0.25f;
constexpr float kFallenFadeTo = 1.0f;

CGameManager& game() {
    return *CGameManager::getInstance();
}

ISceneSide& scenes() {
    return game().getSceneSide();
}

float frameStep() {
    return game().getFrameStep();
}

// Requests that change the state come from scripts, which may run on the loader thread; there
// they are handed to the game thread.
bool onLoaderThread() {
    // A null loader means the caller is already on the game thread, so its request can run at
    // once.
    return game().getCallingLoader() != nullptr;
}

void queueDraw(uint32_t priority, Tavrin::Graphics::TvRenderQueue::Callback callback) {
    // Without a queue the callback is dropped and never runs, so nothing but drawing belongs in
    // it.
    if (Tavrin::Graphics::TvRenderQueue* queue = game().getRenderQueue()) {
        queue->addRenderQueue(priority, std::move(callback));
    }
}

// Fades the background music out; nothing plays without game data.
void stopMusic(float fadeSeconds) {
    if (IGameData* data = game().getGameData()) {
        data->stopBGM(fadeSeconds);
    }
}

// "update" answers whether the script wants more time; no answer reads false.
bool callUpdate(CScriptController& controller, float dt) {
    const CScriptResults results = controller.callWithArgument("update", 1, CScriptValue(dt));
    // A script that answers nothing thus counts as finished: it ends its event, or stops holding
    // up the loading.
    return !results.empty() && results[0].getBoolean();
}

} // namespace

// --- the states ---

CDungeon::State CDungeon::stateLoading(const CDungeonEvent& e) {
    switch (e.code) {
    case kEntry:
        // Cleared before the state flag is raised with release order: a thread that sees the
        // raised flag with an acquire load cannot still see the loaded mark of the previous floor.
        m_loadingScreenLoaded.store(false, std::memory_order_release);
        m_inLoadingState.store(true, std::memory_order_release);
        break;
    case kExit:
        m_inLoadingState.store(false, std::memory_order_release);
        releaseLoadingScreenScript();
        break;
    case CDungeonEvent::kDraw:
        queueDraw(kLoadingDrawPriority, [this] { drawLoading(); });
        return nullptr;
    case CDungeonEvent::kUpdate:
        updateLoading(frameStep());
        return nullptr;
    default:
        break;
    }
    return topState();
}

CDungeon::State CDungeon::stateFloor(const CDungeonEvent& e) {
    switch (e.code) {
    case kEntry:
        scenes().startFade(ISceneSide::FadeType_In, kFloorFadeInSeconds);
        break;
    case kInit:
        // Keys go first, so that input left over from the loading screen or an event does not leak
        // into the arrival or the first turn.
        if (auto key = game().getVirtualKey()) {
            key->resetAll();
        }
        if (m_pPlayer != nullptr) {
            // Also sent when play returns here after an event, not just on a new floor.
            m_pPlayer->callEvent("onArrival", nullptr);
        }
        break;
    case kExit:
        if (m_pPlayer != nullptr) {
            // Sent on every way out of this state, so an event script, a scene jump or a game over
            // triggers it as well.
            m_pPlayer->callEvent("onChangeFloor", nullptr);
        }
        break;
    case CDungeonEvent::kDraw:
        drawCommon();
        return nullptr;
    case CDungeonEvent::kUpdate:
        updateFloor();
        return nullptr;
    default:
        break;
    }
    return topState();
}

CDungeon::State CDungeon::stateEvent(const CDungeonEvent& e) {
    switch (e.code) {
    case kExit:
        // A new event requested during an event passes through here too, which drops the running
        // script before the next one is loaded.
        releaseEventScript();
        break;
    case CDungeonEvent::kDraw:
        drawCommon();
        if (m_eventScriptReady) {
            m_pEventScript->callWithoutArguments("draw", 0);
        }
        return nullptr;
    case CDungeonEvent::kUpdate:
        updateEvent();
        return nullptr;
    default:
        break;
    }
    return topState();
}

CDungeon::State CDungeon::stateJumpScene(const CDungeonEvent& e) {
    switch (e.code) {
    case kEntry:
        // The number comes from a script or the floor's settings: the scenes check it.
        game().requestSceneJump(m_jumpSceneType);
        break;
    case CDungeonEvent::kDraw:
        drawCommon();
        return nullptr;
    case CDungeonEvent::kUpdate: {
        const float dt = frameStep();
        // While the jump is pending the HUD and the log keep moving, but no turn is advanced here.
        updateView(false);
        updateHudScript(dt);
        updateMessageLog(dt);
        return nullptr;
    }
    default:
        break;
    }
    return topState();
}

CDungeon::State CDungeon::stateGameOver(const CDungeonEvent& e) {
    switch (e.code) {
    case kEntry:
        enterGameOver();
        break;
    case kExit:
        // The result scene shows the fallen floor.
        if (Tavrin::Graphics::ITavrinRenderer* renderer = game().getRenderer()) {
            renderer->getTextureManager()->copyScreenToTexture(game().getRenderTarget().get());
        }
        break;
    case CDungeonEvent::kDraw:
        drawCommon();
        return nullptr;
    case CDungeonEvent::kUpdate:
        updateGameOver();
        return nullptr;
    default:
        break;
    }
    return topState();
}

// --- what the states do each frame ---

void CDungeon::updateLoading(float dt) {
    ISceneSide& side = scenes();
    // Step 0 starts the fade-in, step 1 waits for the screen and the loader, step 2 waits for the
    // fade-out. Each step ends its frame, so the next one begins with a later update.
    switch (m_stateTick) {
    case 0: {
        // The loading screen fades in from the colour the previous scene faded out to.
        const int32_t colorType = side.getFadeColorType();
        side.startFade(ISceneSide::FadeType_In, kLoadingFadeInSeconds);
        // The colour was read before startFade and is put back after it, so the new fade cannot
        // lose it; -1 means there is none to carry over.
        if (colorType != -1) {
            side.setFadeColorType(colorType);
        }
        m_stateTick = 1;
        break;
    }
    case 1: {
        // Both must hold before the job list is looked at, so a list that empties early cannot end
        // the loading before its screen is up.
        if (!isLoadingScreenEnabled() || !isLoadingScreenLoaded()) {
            break;
        }
        if (const std::shared_ptr<CScriptController> screen = getLoadingScreen()) {
            // The screen's script can hold the floor back even when the jobs are done; with no
            // script the job list alone decides.
            if (callUpdate(*screen, dt)) {
                break;
            }
        }
        if (isJobListEmpty()) {
            // The mark is used up here, so the next loading does not start with the answer of this
            // one.
            resetJobListEmpty();
            side.startFade(ISceneSide::FadeType_Out, kLoadingFadeOutSeconds);
            m_stateTick = 2;
        }
        break;
    }
    case 2:
        if (!side.isFadeActive()) {
            // The debug output tells a floor that was played from one left behind its loading
            // screen.
            Tavrin::Utility::debugPrint(u"Floor entered: %s\n", m_floorData.floorScriptPath.str());
            transitionTo(&CDungeon::stateFloor);
        }
        break;
    default:
        break;
    }
}

void CDungeon::updateFloor() {
    const float dt = frameStep();
    // Comes before the turn controller's update because it tests for a new cycle, and that update
    // may move the turn order on. The arrival it pushes goes to the action manager updated further
    // down.
    autoGenerateEnemy();
    if (m_pTurnController && m_pActionManager) {
        m_pTurnController->update(*m_pActionManager);
    }
    updateView(true);
    if (m_pActionManager) {
        m_pActionManager->update();
    }
    // The fall is shown once everything it caused has played out.
    const bool busy = m_pActionManager && m_pActionManager->isBusy();
    if (!busy && m_pPlayer != nullptr && !m_pPlayer->isAlive()) {
        transitionTo(&CDungeon::stateGameOver);
        return;
    }
    updateHudScript(dt);
    updateMessageLog(dt);
    if (m_pEffectManager) {
        m_pEffectManager->update(dt);
    }
}

void CDungeon::updateEvent() {
    const float dt = frameStep();
    updateView(true);
    updateHudScript(dt);
    updateMessageLog(dt);
    // Until publishEventScript delivers the script, the event shows the floor with its HUD and log
    // and asks nothing.
    if (!m_eventScriptReady) {
        return;
    }
    // Held for the calls: a script that requests another event releases the running one.
    const std::shared_ptr<CScriptController> script = m_pEventScript;
    const bool wantsMore = callUpdate(*script, dt);
    // Asked after update, so a scene chosen in that very call counts. A scene number other than 0
    // wins even if update wants more time; 0 with a false answer returns to the floor.
    const int32_t jumpSceneType = script->callGetter("getJumpScene").getInteger();
    if (jumpSceneType != 0) {
        jumpScene(jumpSceneType);
    } else if (!wantsMore) {
        transitionTo(&CDungeon::stateFloor);
    }
}

void CDungeon::enterGameOver() {
    if (IGameData* data = game().getGameData()) {
        data->setGlobalFlag(kGameOverFlag, 1);
    }
    if (auto* settings = dynamic_cast<CSettingDataManager*>(game().getSettingData())) {
        settings->getResultSetting().dead = 1;
    }
    m_gameOverTimer = 0.0f;
    if (m_pMessageManager && m_pPlayer != nullptr) {
        m_pMessageManager->addMessage(CMessageManager::kKindLine,
                                      m_pPlayer->getName(false, true) + u"はたおれた。");
    }
}

void CDungeon::updateGameOver() {
    const float dt = frameStep();
    switch (m_stateTick) {
    case 0:
        m_stateTick = 1;
        m_gameOverTimer = 0.0f;
        break;
    case 1:
        m_gameOverTimer += dt;
        // The log moves on during the wait only; once the fade has begun this state leaves it
        // still.
        updateMessageLog(dt);
        if (m_gameOverTimer >= kGameOverWaitSeconds) {
            const int32_t next = m_floorData.nextSceneType;
            // With a next scene of 3 the fade takes 1.0 second; with 0 or 10 and a fallen player
            // it takes 0.7 over a narrower range. If neither case applies no fade is started, and
            // step 2 goes on as soon as none is active.
            if (next != 0 && next != kResultScene) {
                stopMusic(kGameOverFadeSeconds);
                scenes().startFade(ISceneSide::FadeType_Out, kGameOverFadeSeconds);
            } else if (m_pPlayer == nullptr || !m_pPlayer->isAlive()) {
                stopMusic(kFallenFadeSeconds);
                scenes().startFade(ISceneSide::FadeType_Out, kFallenFadeSeconds);
                scenes().setFadeRange(kFallenFadeFrom, kFallenFadeTo);
            }
            m_stateTick = 2;
        }
        break;
    case 2:
        if (!scenes().isFadeActive()) {
            const int32_t next = m_floorData.nextSceneType;
            // A scene already requested comes first, then the floor's next scene, then the result
            // scene: 0 and 0 give 10, 0 and 3 give 3.
            jumpScene(m_jumpSceneType != 0 ? m_jumpSceneType : next != 0 ? next : kResultScene);
        }
        break;
    default:
        break;
    }
    // Reached from every step, also in the frame in which jumpScene has already changed the state.
    updateView(false);
    updateHudScript(dt);
    if (m_pEffectManager) {
        m_pEffectManager->update(dt);
    }
}

void CDungeon::updateHudScript(float dt) {
    if (m_pHudScript) {
        m_pHudScript->callWithArgument("update", 0, CScriptValue(dt));
    }
}

void CDungeon::updateMessageLog(float dt) {
    if (m_pMessageManager) {
        m_pMessageManager->update(dt);
    }
}

void CDungeon::drawLoading() {
    // Tested inside the queued callback, so it is the screen's condition at drawing time that
    // counts.
    if (!isLoadingScreenEnabled() || !isLoadingScreenLoaded()) {
        return;
    }
    if (const std::shared_ptr<CScriptController> screen = getLoadingScreen()) {
        screen->callWithoutArguments("draw", 0);
    }
}

void CDungeon::drawCommon() {
    drawMapView();
    if (m_pActionManager) {
        m_pActionManager->draw();
    }
    if (m_pTurnController) {
        for (const auto& actor : m_pTurnController->getActorList()) {
            if (actor && actor->isEnableScriptTask()) {
                actor->onTaskDraw();
            }
        }
    }
    if (m_pMessageManager) {
        m_pMessageManager->draw();
    }
    drawMiniMap();
    if (m_hudVisible && m_pHudScript) {
        // The callback holds its own reference, so the script outlives the queue even if the
        // member is replaced before the draw.
        queueDraw(kHudDrawPriority, [script = m_pHudScript] { script->callWithoutArguments("draw", 0); });
    }
    if (m_pBackMovie) {
        queueDraw(static_cast<uint32_t>(m_backMoviePriority), [this] {
            // The movie is read through the member, unlike the HUD script, and may be gone by the
            // time the queue runs.
            if (m_pBackMovie) {
                m_pBackMovie->draw();
            }
        });
    }
    if (m_pEffectManager) {
        m_pEffectManager->draw();
    }
}

// --- transitions ---

void CDungeon::transitionTo(State target) {
    // Without the reset a state would inherit the steps of the one before: loading ends at step 2,
    // and a game over starting there would skip its wait and fade.
    m_stateTick = 0;
    transition(target);
}

void CDungeon::jumpScene(int32_t sceneType) {
    if (onLoaderThread()) {
        // The deferred call enters this function again on the game thread, where the test above
        // fails and the jump goes ahead.
        addDeferredCall([this, sceneType] { jumpScene(sceneType); });
        return;
    }
    // Stored before the transition, because the entry of stateJumpScene hands this number to the
    // scenes.
    m_jumpSceneType = sceneType;
    transitionTo(&CDungeon::stateJumpScene);
}

void CDungeon::doEventScript(const std::u16string& path) {
    if (onLoaderThread()) {
        addDeferredCall([this, path] { doEventScript(path); });
        return;
    }
    transitionTo(&CDungeon::stateEvent);
    // Each request gets a new number and the job carries it along. If two requests get 5 and 6,
    // the script loaded for 5 no longer matches and is dropped, whichever finishes first.
    const uint32_t generation = ++m_eventGeneration;
    addJob([this, path, generation] { loadEventScript(path, generation); });
}

void CDungeon::requestPrevDungeon() {
    if (onLoaderThread()) {
        addDeferredCall([this] { requestPrevDungeon(); });
        return;
    }
    // A previous scene takes precedence over a previous floor script; requestNextDungeon follows
    // the same rule.
    if (m_floorData.prevSceneType != 0) {
        jumpScene(m_floorData.prevSceneType);
    } else {
        requestFloorChange(m_floorData.prevDungeonScriptPath.str());
    }
}

void CDungeon::requestNextDungeon() {
    if (onLoaderThread()) {
        addDeferredCall([this] { requestNextDungeon(); });
        return;
    }
    if (m_floorData.nextSceneType != 0) {
        jumpScene(m_floorData.nextSceneType);
    } else {
        requestFloorChange(m_floorData.nextDungeonScriptPath.str());
    }
}

void CDungeon::requestFloorChange(const std::u16string& floorScriptPath) {
    // Deferred on the game thread as well, so the caller finishes before the floor is taken down.
    addDeferredCall([this, floorScriptPath] { changeFloor(floorScriptPath); });
}

void CDungeon::changeFloor(const std::u16string& floorScriptPath) {
    // An empty path means the floor names no neighbour; leaving before the transition keeps the
    // current state.
    if (floorScriptPath.empty()) {
        return;
    }
    const std::u16string directory = Tavrin::IO::getParentDirectory(floorScriptPath) + u"/";
    // Entered before a job is added, so the loading flags are already reset when the loader
    // starts.
    transitionTo(&CDungeon::stateLoading);
    // Nothing drawn may read the floor while the loader rebuilds it.
    scenes().clearLayers();
    IFloorSetup* setup = m_pFloorSetup;
    if (setup == nullptr) {
        return;
    }
    // From data/cave/1.lua to data/cave/2.lua the directory stays data/cave/ and only the floor is
    // set up; a path in another directory sets up the whole dungeon. The added slash is needed for
    // the two to match.
    if (directory != m_floorData.floorDirectory.view()) {
        addJob([setup, floorScriptPath] { setup->setupDungeon(floorScriptPath); });
    } else {
        addJob([setup, floorScriptPath] { setup->setupFloor(floorScriptPath); });
    }
}

void CDungeon::loadEventScript(const std::u16string& path, uint32_t generation) {
    // Works on a local script only; the members change in publishEventScript, which is deferred to
    // the game thread. Any failure returns without publishing.
    auto script = std::make_shared<CScriptController>();
    if (!script->load(path, kEventScriptCapacity)) {
        return;
    }
    // The event script's objects are kept alive by the game; the collector stays off.
    lua_gc(script->getLuaState(), LUA_GCSTOP, 0);
    // The commands must be there before the main chunk runs, and the functions can be checked only
    // after it, since running it defines them.
    if (!script->addCommands(ScriptContext::EventScript)) {
        return;
    }
    if (!script->run()) {
        return;
    }
    if (!hasRequiredFunction(*script, "update") || !hasRequiredFunction(*script, "draw") ||
        !hasRequiredFunction(*script, "getJumpScene")) {
        return;
    }
    addDeferredCall([this, script, generation] { publishEventScript(script, generation); });
}

void CDungeon::publishEventScript(std::shared_ptr<CScriptController> script, uint32_t generation) {
    // A script of an earlier request, or one that arrives after the event has ended, is dropped.
    if (generation != m_eventGeneration || !isInState(&CDungeon::stateEvent)) {
        return;
    }
    // Pointer and flag change together here and in releaseEventScript: stateEvent and updateEvent
    // test only the flag before they use the pointer.
    m_pEventScript = std::move(script);
    m_eventScriptReady = true;
}

void CDungeon::releaseEventScript() {
    m_pEventScript.reset();
    m_eventScriptReady = false;
}

void CDungeon::doAdventureScript(const std::u16string& scriptPath, void* first, void* second) {
    if (m_pMessageManager) {
        m_pMessageManager->clearQuickLog();
    }
    ISceneSide& side = scenes();
    // The scene goes on a layer of its own and the dungeon's state does not change; both pointers
    // are passed on untouched.
    side.pushLayer(side.createAdventureLayer(scriptPath, first, second));
}

} // namespace Fenmoor::Dungeon
