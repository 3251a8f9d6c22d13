#include "game/ui/AdventureLayer.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/input/VirtualKey.h"
#include "engine/system/DebugOutput.h"
#include "engine/system/Text.h"
#include "game/actor/Actor.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/LuaApi.h"
#include "game/core/script/ScriptController.h"
#include "game/core/script/ScriptError.h"
#include "game/core/script/ScriptFunctions.h"
#include "game/data/setting/SettingDataManager.h"
#include "game/script/ArchiveLoading.h"
#include "game/script/GeneralWindowCommand.h"
#include "game/ui/GeneralWindow.h"

namespace Fenmoor::SceneLayer {

using Tavrin::Utility::debugPrint;

namespace {

// Scene types the story layer never jumps away from: the adventure scene (which jumps on
// itself), the world map, and the number that has no scene.
constexpr int32_t kAdventureScene = 8;
constexpr int32_t kWorldMapScene = 9;
constexpr int32_t kNoScene = 14;

constexpr const char* kCurrentScene = "current_scene";

std::u16string wide(const std::string& text) {
    std::u16string result;
    if (Tavrin::Utility::toWideString(text, result)) {
        return result;
    }
    // A fresh string, not an assignment over the half-converted one: GCC warns of an overlap
    // there that cannot happen (-Wrestrict).
    return std::u16string(1, u'?');
}

// Loads "<name>.lcd" into the wrapper's state as a function (or an error message): the same
// readers the script controllers use.
bool loadChunk(CLuaApi& api, const std::string& name, ScriptChunkFailure& failure) {
    std::u16string entry;
    if (!Tavrin::Utility::toWideString(name, entry)) {
        failure = ScriptChunkFailure::BadName;
        return false;
    }
    lua_State* L = api.getState();
    const int top = lua_gettop(L);
    failure = ScriptChunkFailure::NotFound;
    loadFromArchive(getScriptReaderProvider().get(), entry + u".lcd",
                    [&](const std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader>& reader) {
                        lua_settop(L, top);
                        loadScriptChunk(api, name.c_str(), *reader, &failure);
                        return failure != ScriptChunkFailure::NotFound;
                    });
    if (failure != ScriptChunkFailure::None) {
        lua_settop(L, top);
        return false;
    }
    return lua_gettop(L) == top + 1;
}

// A chunk that does not compile is a script error naming it, and one the compiler found no
// memory for is the story's memory error; one that is not there (or cannot be read) is skipped
// with a debug line.
void reportLoadFailure(const std::string& name, ScriptChunkFailure failure) {
    if (failure == ScriptChunkFailure::NoMemory) {
        reportScriptMemoryError(name.c_str());
        return;
    }
    if (failure == ScriptChunkFailure::Compile) {
        reportScriptError({"the story script " + name + " does not compile", ""});
        return;
    }
    debugPrint(u"The story script %s cannot be loaded; it is skipped.\n", wide(name));
}

} // namespace

CAdventureLayer::CAdventureLayer(std::u16string scenarioPath, void* userData1, void* userData2)
    : m_scenarioPath(std::move(scenarioPath)), m_pUserData1(userData1), m_pUserData2(userData2) {}

CAdventureLayer::~CAdventureLayer() {
    terminate();
}

bool CAdventureLayer::setup() {
    CGameManager* game = CGameManager::getInstance();
    if (const auto keys = game->getVirtualKey()) {
        keys->resetAll();
    }
    auto script = std::make_shared<CScriptController>();
    if (!script->load(kSystemScriptPath, kSystemChunkBufferSize) ||
        !script->addCommands(ScriptContext::AdventureLayer) || !script->run()) {
        return false;
    }
    m_pScript = std::move(script);
    m_pScript->call("setup", 0, {CScriptValue(m_pUserData1), CScriptValue(m_pUserData2)});

    m_chunkBuffer = std::make_unique<uint8_t[]>(kScenarioChunkBufferSize);
    makeScenarioThread();
    setAlive(true);
    return true;
}

void CAdventureLayer::makeScenarioThread() {
    lua_State* L = m_pScript->getLuaState();
    if (m_pScenario) {
        // The old coroutine is let go: its anchor is taken away and its chunks forgotten.
        lua_pushthread(m_pScenario->getState());
        lua_xmove(m_pScenario->getState(), L, 1);
        lua_pushnil(L);
        lua_settable(L, LUA_GLOBALSINDEX);
        m_pScenario.reset();
    }
    // The scenario's coroutine, anchored in the globals (globals[thread] = 1) so that it lives
    // as long as the state.
    m_pScenario = std::make_shared<CLuaApi>(m_chunkBuffer.get(), kScenarioChunkBufferSize);
    m_pScenario->attach(L);
    lua_pushnumber(L, 1);
    lua_settable(L, LUA_GLOBALSINDEX);
}

void CAdventureLayer::terminate() {
    // The coroutine first: it is a thread of the script's state.
    m_pScenario.reset();
    m_pScript.reset();
    m_chunkBuffer.reset();
    CGameManager* game = CGameManager::getInstance();
    auto* settings = dynamic_cast<CSettingDataManager*>(game->getSettingData());
    const int32_t next = settings != nullptr ? settings->getADVSetting().nextScene : 0;
    const int32_t current = game->getSceneController().getCurrentSceneID();
    if (next != 0 && current != kAdventureScene && current != kWorldMapScene && current != kNoScene) {
        game->requestSceneJump(next);
    }
}

lua_State* CAdventureLayer::getScenarioThread() const {
    return m_pScenario ? m_pScenario->getState() : nullptr;
}

bool CAdventureLayer::isLateFrame() const {
    return CGameManager::getInstance()->getFrameTimer().isLate();
}

int CAdventureLayer::pushCurrentScene(lua_State* L) const {
    lua_getglobal(L, kCurrentScene);
    return lua_gettop(L);
}

void CAdventureLayer::setStatus(lua_State* L, int32_t status) const {
    const int top = lua_gettop(L);
    const int scene = pushCurrentScene(L);
    if (lua_istable(L, scene)) {
        lua_pushinteger(L, status);
        lua_setfield(L, scene, "status");
    }
    lua_settop(L, top);
}

void CAdventureLayer::update() {
    if (!m_pScript) {
        setAlive(false);
        return;
    }
    CGameManager* game = CGameManager::getInstance();
    if (IGameData* data = game->getGameData()) {
        if (const std::shared_ptr<Actor::CActor> player = data->getPlayer(); player && !player->isAlive()) {
            setAlive(false);
        }
    }
    const float dt = game->getFrameStep();
    const CScriptResults results = m_pScript->callWithArgument("update", 1, CScriptValue(dt));
    // No number reads as 0: the scenario has finished.
    int32_t code = Code_Finished;
    if (!results.empty() && (results.front().getType() == ScriptValueType::Number ||
                             results.front().getType() == ScriptValueType::Integer)) {
        code = results.front().getInteger();
    }

    lua_State* L = m_pScript->getLuaState();
    const int top = lua_gettop(L);
    const int scene = pushCurrentScene(L);
    const bool hasScene = lua_istable(L, scene);
    if (hasScene) {
        lua_getfield(L, scene, "keywait");
        const auto keywait = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        if (keywait >= 0.0f) {
            m_wait = keywait;
            lua_pushinteger(L, -1);
            lua_setfield(L, scene, "keywait");
        }
    }
    std::u16string next;
    if (code == Code_Finished && hasScene) {
        lua_getfield(L, scene, "nextScriptPath");
        // Only a text names a scenario.
        if (lua_type(L, -1) == LUA_TSTRING) {
            if (!Tavrin::Utility::toWideString(lua_tostring(L, -1), next)) {
                next.clear();
            }
        }
        lua_pop(L, 1);
        if (!next.empty()) {
            lua_pushstring(L, "");
            lua_setfield(L, scene, "nextScriptPath");
        }
    }
    lua_settop(L, top);

    switch (code) {
    case Code_Finished:
        if (!next.empty()) {
            m_scenarioPath = next;
            startScenario();
        } else if (!isLateFrame()) {
            // On a late frame the check comes again with the next update.
            setAlive(false);
        }
        break;
    case Code_Start:
        startScenario();
        break;
    case Code_WaitInput:
        inputStep(dt);
        break;
    default:
        break;
    }
}

void CAdventureLayer::inputStep(float dt) {
    const auto keys = CGameManager::getInstance()->getVirtualKey();
    const bool blocked = keys && keys->isPress(kKeyBlock);
    const bool skipHeld = keys && keys->isPress(kKeySkip);
    bool goOn = keys && keys->isPush(kKeyProceed) && !blocked;
    if (skipHeld && !blocked) {
        m_bSkipping = true;
    }
    if (m_wait >= 0.0f) {
        m_wait -= dt;
        return;
    }

    lua_State* L = m_pScript->getLuaState();
    const int top = lua_gettop(L);
    const int scene = pushCurrentScene(L);
    const bool hasScene = lua_istable(L, scene);
    bool autoProceed = false;
    const void* window = nullptr;
    std::string required;
    bool hasRequired = false;
    if (hasScene) {
        lua_getfield(L, scene, "auto_proceed");
        autoProceed = lua_toboolean(L, -1) != 0;
        lua_getfield(L, scene, "wnd");
        window = lua_islightuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr;
        lua_getfield(L, scene, "required_path");
        if (lua_type(L, -1) == LUA_TSTRING) {
            hasRequired = true;
            required = lua_tostring(L, -1);
        }
    }
    lua_settop(L, top);

    m_skipCounter = m_skipCounter + 1 == kSkipInterval ? 0 : m_skipCounter + 1;
    if (m_bSkipping && skipHeld) {
        // Key 10 only keeps a skip from starting: one already under way goes on under it.
        if (m_skipCounter == 0 && isTextWindow(window)) {
            goOn = true;
        }
    } else {
        m_bSkipping = false;
    }
    if (hasRequired) {
        runRequiredChunk(required);
        goOn = true;
    }
    if (goOn || autoProceed) {
        proceed();
    }
}

bool CAdventureLayer::isTextWindow(const void* handle) const {
    if (handle == nullptr) {
        return false;
    }
    const auto command = m_pScript->findCommand<ScriptCommand::CGeneralWindowCommand>();
    const std::shared_ptr<IGeneralWindow> window = command ? command->findWindow(handle) : nullptr;
    const auto* general = dynamic_cast<const CGeneralWindow*>(window.get());
    return general != nullptr && general->getWindowMode() == IGeneralWindow::WindowMode_Text;
}

void CAdventureLayer::runRequiredChunk(const std::string& path) {
    lua_State* thread = getScenarioThread();
    const int status = lua_status(thread);
    if (status != 0 && status != LUA_YIELD) {
        debugPrint(u"The story has ended in an error; %s is not run.\n", wide(path));
        return;
    }
    // The thread's stack is as it was afterwards, whatever the chunk left on it.
    const int top = lua_gettop(thread);
    ScriptChunkFailure failure = ScriptChunkFailure::None;
    if (loadChunk(*m_pScenario, path, failure)) {
        callLuaFunction(thread, 0, 0);
    } else {
        reportLoadFailure(path, failure);
    }
    lua_settop(thread, top);
}

void CAdventureLayer::startScenario() {
    lua_State* L = m_pScript->getLuaState();
    setStatus(L, kStatusRunning);
    std::string name;
    if (!Tavrin::Utility::toAnsiString(m_scenarioPath, name)) {
        debugPrint(u"The story script %s has a name that cannot be read.\n", m_scenarioPath);
        return;
    }
    // A coroutine still waiting in a yield, or one that ended in an error, cannot run another
    // chunk: the new scenario gets a coroutine of its own.
    if (lua_status(getScenarioThread()) != 0) {
        makeScenarioThread();
    }
    lua_State* thread = getScenarioThread();
    lua_settop(thread, 0);
    ScriptChunkFailure failure = ScriptChunkFailure::None;
    if (!loadChunk(*m_pScenario, name, failure)) {
        // A missing scenario counts as finished: the system script sees it never yielded.
        reportLoadFailure(name, failure);
        return;
    }
    if (resumeThread(thread, 0) == LUA_YIELD || lua_status(thread) == 0) {
        lua_settop(thread, 0);
    }
}

void CAdventureLayer::proceed() {
    lua_State* L = m_pScript->getLuaState();
    const int top = lua_gettop(L);
    const int scene = pushCurrentScene(L);
    if (lua_istable(L, scene)) {
        lua_pushinteger(L, kStatusRunning);
        lua_setfield(L, scene, "status");
        lua_getfield(L, scene, "skip_effect");
        if (lua_isfunction(L, -1)) {
            lua_pushvalue(L, scene);
            callLuaFunction(L, 1, 0);
        }
    }
    lua_settop(L, top);
    // Only a story waiting in a yield goes on; a finished one has nothing to resume.
    lua_State* thread = getScenarioThread();
    if (lua_status(thread) == LUA_YIELD) {
        if (resumeThread(thread, 0) == LUA_YIELD || lua_status(thread) == 0) {
            lua_settop(thread, 0);
        }
    }
}

void CAdventureLayer::draw() {
    Tavrin::Graphics::TvRenderQueue* queue = CGameManager::getInstance()->getRenderQueue();
    if (queue == nullptr || !m_pScript) {
        return;
    }
    // The layer may leave before the queue runs; then nothing is drawn.
    queue->addRenderQueue(kDrawPriority, [layer = weak_from_this()] {
        if (const std::shared_ptr<CSceneLayer> alive = layer.lock()) {
            if (const auto& script = static_cast<CAdventureLayer&>(*alive).m_pScript) {
                script->callAndDiscard("draw");
            }
        }
    });
}

} // namespace Fenmoor::SceneLayer
