/*
 * Passes script calls on to the replay controller held by the game manager. Each function looks
 * the controller up again through controller(), so no pointer is kept from one call to the next.
 */
#include "game/script/GameReplayCommand.h"

#include "game/core/manager/GameManager.h"
#include "game/data/replay/ReplayController.h"
#include "game/script/ScriptArgs.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

// Null when there is no replay control or it is of another type; callers have to test for it.
Replay::CReplayController* controller() {
    return dynamic_cast<Replay::CReplayController*>(CGameManager::getInstance()->getReplayControl());
}

int reset(lua_State*) {
    if (Replay::CReplayController* replay = controller()) {
        replay->reset();
    }
    return 0;
}

int getMode(lua_State* L) {
    const Replay::CReplayController* replay = controller();
    // A script cannot tell the 0 of a missing controller from a controller whose mode is 0.
    Args::pushInteger(L, replay != nullptr ? replay->getMode() : 0);
    return 1;
}

int setMode(lua_State* L) {
    if (Replay::CReplayController* replay = controller()) {
        replay->setMode(Args::integer(L, 1));
    }
    return 0;
}

// The path as a replay file gave it: callers use it only to name an archive entry.
int getDungeonScript(lua_State* L) {
    const Replay::CReplayController* replay = controller();
    // A copy of the path, so the text pushed does not depend on the controller's own string.
    std::u16string path = replay != nullptr ? replay->getDungeonScript() : std::u16string();
    Args::pushText(L, path);
    return 1;
}

int setDungeonScript(lua_State* L) {
    std::u16string path;
    Args::text(L, 1, path);
    if (Replay::CReplayController* replay = controller()) {
        replay->setDungeonScript(path);
    }
    return 0;
}

} // namespace

const ScriptTableEntry kGameReplayTable[] = {
    scriptFunction<reset>("reset"),
    scriptFunction<getMode>("getMode"),
    scriptFunction<setMode>("setMode"),
    scriptFunction<getDungeonScript>("getDungeonScript"),
    scriptFunction<setDungeonScript>("setDungeonScript"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
