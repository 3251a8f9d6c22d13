/*
 * Answers script calls about the running game: fixed mode and version texts, the frame step, the
 * music and the master volume. Music goes through the game data, volume and mute through the
 * script host's audio device, and both are looked up at each call. When one is missing, its
 * setters do nothing and its getters give a null handle, 0 or false.
 */
#include "game/script/GameSystemCommand.h"

#include "game/core/manager/GameManager.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

int getGameMode(lua_State* L) {
    Args::pushNarrowText(L, "TALVE");
    lua_pushnil(L);
    // Two results, matching the two pushes: the text and an explicit nil.
    return 2;
}

int getStepTime(lua_State* L) {
    Args::pushNumber(L, CGameManager::getInstance()->getFrameStep());
    return 1;
}

// path, [force], [start], [source]: the two numbers only from a call that gives them all up
// to there (three arguments give the start, four both).
int playBGM(lua_State* L) {
    std::u16string path;
    Args::text(L, 1, path);
    const bool force = Args::flag(L, 2);
    const int count = lua_gettop(L);
    // The count is compared exactly: playBGM(path, true, 5) gives start 5 and source 0, while a
    // call with a fifth argument gives 0 for both.
    const float start = count == 3 || count == 4 ? Args::single(L, 3) : 0.0f;
    const float source = count == 4 ? Args::single(L, 4) : 0.0f;
    if (IGameData* data = CGameManager::getInstance()->getGameData()) {
        data->playBGM(path, force, start, source);
    }
    return 0;
}

int stopBGM(lua_State* L) {
    // A call without an argument stops with a fade of 0.
    const float fade = Args::hasOptional(L, 1) ? Args::single(L, 1) : 0.0f;
    if (IGameData* data = CGameManager::getInstance()->getGameData()) {
        data->stopBGM(fade);
    }
    return 0;
}

int getBGM(lua_State* L) {
    const IGameData* data = CGameManager::getInstance()->getGameData();
    Args::pushHandle(L, data != nullptr ? data->getBGMSource() : nullptr);
    return 1;
}

int getMasterVolume(lua_State* L) {
    // The shared pointer keeps the device alive for the length of the call.
    const auto device = getScriptHost()->getAudioDevice();
    // A script cannot tell a missing device from a volume of 0.
    Args::pushNumber(L, device ? device->getMasterVolume() : 0.0);
    return 1;
}

int setMasterVolume(lua_State* L) {
    if (const auto device = getScriptHost()->getAudioDevice()) {
        device->setMasterVolume(Args::single(L, 1));
    }
    return 0;
}

int isMute(lua_State* L) {
    const auto device = getScriptHost()->getAudioDevice();
    Args::pushFlag(L, device && device->isMute());
    return 1;
}

int setMute(lua_State* L) {
    if (const auto device = getScriptHost()->getAudioDevice()) {
        device->setMute(Args::flag(L, 1));
    }
    return 0;
}

int isSkippedFrame(lua_State* L) {
    Args::pushFlag(L, CGameManager::getInstance()->getFrameTimer().isLate());
    return 1;
}

int getVersion(lua_State* L) {
    Args::pushNarrowText(L, "1.00");
    return 1;
}

} // namespace

const ScriptTableEntry kGameSystemTable[] = {
    scriptFunction<getGameMode>("getGameMode"),
    scriptFunction<getStepTime>("getStepTime"),
    scriptFunction<playBGM>("playBGM"),
    scriptFunction<stopBGM>("stopBGM"),
    scriptFunction<getBGM>("getBGM"),
    scriptFunction<getMasterVolume>("getMasterVolume"),
    scriptFunction<setMasterVolume>("setMasterVolume"),
    scriptFunction<isMute>("isMute"),
    scriptFunction<setMute>("setMute"),
    scriptFunction<isSkippedFrame>("isSkippedFrame"),
    scriptFunction<getVersion>("getVersion"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
