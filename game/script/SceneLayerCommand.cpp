/*
 * Gives scripts the table `SceneLayer`, whose functions pass straight through to the game
 * manager's scene side. The queries and the focus switch are single calls, while both layer
 * functions create a layer from a path and share pushMade to stack it and answer the script.
 */
#include "game/script/SceneLayerCommand.h"

#include "game/core/manager/GameManager.h"
#include "game/core/script/ScriptController.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptTable.h"

#include <memory>
#include <string>

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

// Looked up again on each call, so no reference to the scene side is stored here between script
// calls.
ISceneSide& scenes() {
    return CGameManager::getInstance()->getSceneSide();
}

int isRunning(lua_State* L) {
    Args::pushFlag(L, scenes().getLayerCount() > 0);
    return 1;
}

int getLayerCount(lua_State* L) {
    Args::pushInteger(L, scenes().getLayerCount());
    return 1;
}

int setEnableFocus(lua_State* L) {
    scenes().setEnableFocus(Args::flag(L, 1));
    return 0;
}

int getEnableFocus(lua_State* L) {
    Args::pushFlag(L, scenes().getEnableFocus());
    return 1;
}

// Pushes the layer and returns its handle, or nil when it could not be made or set up (the
// layer then goes with the last pointer).
int pushMade(lua_State* L, std::shared_ptr<ISceneLayer> layer) {
    // Taken before the move below, which leaves `layer` empty; the handle still needs the address
    // afterwards.
    ISceneLayer* pushed = layer.get();
    // The null test comes first, so a layer that could not be created never reaches pushLayer.
    if (!layer || !scenes().pushLayer(std::move(layer))) {
        lua_pushnil(L);
        return 1;
    }
    Args::pushHandle(L, pushed);
    return 1;
}

int pushAdventureLayer(lua_State* L) {
    std::u16string path;
    // An argument that is no text leaves `path` empty, and creation goes ahead with that.
    Args::text(L, 1, path);
    return pushMade(L, scenes().createAdventureLayer(path, nullptr, nullptr));
}

int pushGeneralWindowLayer(lua_State* L) {
    std::u16string path;
    Args::text(L, 1, path);
    return pushMade(L, scenes().createGeneralWindowLayer(path));
}

constexpr ScriptTableEntry kSceneLayerTable[] = {
    scriptFunction<isRunning>("isRunning"),
    scriptFunction<getLayerCount>("getLayerCount"),
    scriptFunction<setEnableFocus>("setEnableFocus"),
    scriptFunction<getEnableFocus>("getEnableFocus"),
    scriptFunction<pushAdventureLayer>("pushAdventureLayer"),
    scriptFunction<pushGeneralWindowLayer>("pushGeneralWindowLayer"),
    scriptTableEnd(),
};

} // namespace

bool CSceneLayerCommand::registerTable(CScriptController* controller) {
    // The null test must stay on the left: it keeps getLuaState from being called on a null
    // controller, and the result is then false.
    return controller != nullptr &&
           registerScriptTable(controller->getLuaState(), "SceneLayer", kSceneLayerTable);
}

} // namespace Fenmoor::ScriptCommand
