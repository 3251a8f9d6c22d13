/*
 * Binds global Lua functions to the report and chronicle scenes. A call from a script asks the
 * game manager's scene controller for the current scene, casts it to the type the function was
 * made for, reads the arguments from the Lua stack by position and passes them on. The lookup is
 * repeated on each call and no scene pointer is kept in between. Functions both scenes share are
 * templates over the scene type; the two register functions at the end tie the script names to
 * them.
 */
#include "game/scene/ExtraSceneFunctions.h"

#include "engine/scene/SceneController.h"
#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/scene/Chronicle.h"
#include "game/scene/Report.h"
#include "game/scene/SceneFactory.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptTable.h"

#include <memory>
#include <string>

namespace Fenmoor::Scene {

namespace Args = ScriptArgs;

namespace {

// Goes through the game manager on each use, so the manager must exist before a script calls in.
Tavrin::SceneController::TvSceneController& sceneController() {
    return CGameManager::getInstance()->getSceneController();
}

// The current scene as a scene of type T, or null.
template <typename T> std::shared_ptr<T> currentScene() {
    // The dynamic cast gives null both for no current scene and for a scene of another type, so
    // callers need one test only. The shared pointer also keeps the scene alive until the binding
    // returns.
    return std::dynamic_pointer_cast<T>(sceneController().getCurrentScene());
}

// A text argument; empty when it is no text.
std::u16string textArgument(lua_State* L, int index) {
    std::u16string text;
    Args::text(L, index, text);
    return text;
}

// The scene is only checked, not used: the jump itself is requested from the game manager. The
// returned 0 tells Lua that no results were pushed.
template <typename T> int jumpScene(lua_State* L) {
    if (currentScene<T>()) {
        CGameManager::getInstance()->requestSceneJump(Args::integer(L, 1));
    }
    return 0;
}

template <typename T> int renderText(lua_State* L) {
    if (const auto scene = currentScene<T>()) {
        // Script arguments in order: font index, text, x, y and alpha.
        scene->renderText(Args::integer(L, 1), textArgument(L, 2), Args::single(L, 3), Args::single(L, 4),
                          Args::single(L, 5));
    }
    return 0;
}

template <typename T> int playMovie(lua_State* L) {
    const auto scene = currentScene<T>();
    // The && stops at a null scene, so the arguments are then not even read and the script gets
    // false.
    Args::pushFlag(L, scene != nullptr && scene->playMovie(textArgument(L, 1), Args::flag(L, 2)));
    return 1;
}

// --- the report ---

int callScene(lua_State* L) {
    if (currentScene<CReport>()) {
        // The type is tested before the controller sees it, so callScene is reached only with a
        // number the factory knows.
        const int32_t type = Args::integer(L, 1);
        // A number the factory builds nothing for goes to the title, as a jump would.
        if (CSceneFactory::isSceneType(type)) {
            sceneController().callScene(type);
        } else {
            CGameManager::getInstance()->requestSceneJump(type);
        }
    }
    return 0;
}

int getPrevScene(lua_State* L) {
    // -1 stands for "not in the report".
    Args::pushInteger(L, currentScene<CReport>() ? sceneController().getPrevSceneID() : -1);
    return 1;
}

int stopMovie(lua_State* L) {
    const auto scene = currentScene<CReport>();
    Args::pushFlag(L, scene != nullptr && scene->stopMovie());
    return 1;
}

int isPlayMovie(lua_State* L) {
    const auto scene = currentScene<CReport>();
    Args::pushFlag(L, scene != nullptr && scene->isPlayMovie());
    return 1;
}

int setResultInfo(lua_State* L) {
    const auto scene = currentScene<CReport>();
    // Argument 1 is a text and argument 2 an integer; the flag pushed is the scene's own answer.
    Args::pushFlag(L, scene != nullptr && scene->setResultInfo(textArgument(L, 1), Args::integer(L, 2)));
    return 1;
}

int setCapture(lua_State*) {
    if (const auto scene = currentScene<CReport>()) {
        scene->setCapture();
    }
    return 0;
}

// --- the chronicle ---

int fadeStart(lua_State* L) {
    if (const auto scene = currentScene<CChronicle>()) {
        // Argument 1 is an integer and argument 2 a float, passed on unchanged.
        scene->startFade(Args::integer(L, 1), Args::single(L, 2));
    }
    return 0;
}

int isFadeFinished(lua_State* L) {
    const auto scene = currentScene<CChronicle>();
    Args::pushFlag(L, scene != nullptr && scene->isFadeFinished());
    return 1;
}

void registerAll(CScriptController& script,
                 std::initializer_list<std::pair<const char*, lua_CFunction>> functions) {
    // Holds the Lua interface for the whole loop. A controller without one gets no functions, and
    // the caller is not told.
    const std::shared_ptr<CLuaApi> api = script.getLuaApi();
    if (!api) {
        return;
    }
    for (const auto& [name, function] : functions) {
        api->registerFunction(name, function);
    }
}

} // namespace

void registerReportFunctions(CScriptController& script) {
    // Names shared with the chronicle, such as JumpScene, are bound here to the CReport instances,
    // so they act only while a report is current.
    registerAll(script, {
                            {"JumpScene", &scriptBoundary<jumpScene<CReport>>},
                            {"CallScene", &scriptBoundary<callScene>},
                            {"GetPrevScene", &scriptBoundary<getPrevScene>},
                            {"PlayMovie", &scriptBoundary<playMovie<CReport>>},
                            {"StopMovie", &scriptBoundary<stopMovie>},
                            {"isPlayMovie", &scriptBoundary<isPlayMovie>},
                            {"RenderText", &scriptBoundary<renderText<CReport>>},
                            {"SetResultInfo", &scriptBoundary<setResultInfo>},
                            {"SetCapture", &scriptBoundary<setCapture>},
                        });
}

void registerChronicleFunctions(CScriptController& script) {
    registerAll(script, {
                            {"FadeStart", &scriptBoundary<fadeStart>},
                            {"IsFadeFinished", &scriptBoundary<isFadeFinished>},
                            {"JumpScene", &scriptBoundary<jumpScene<CChronicle>>},
                            {"PlayMovie", &scriptBoundary<playMovie<CChronicle>>},
                            {"RenderText", &scriptBoundary<renderText<CChronicle>>},
                        });
}

} // namespace Fenmoor::Scene
