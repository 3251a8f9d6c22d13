/*
 * Implements the script functions that read and change the state of the current floor, write to
 * its log and ask to leave it. Each call looks the dungeon up afresh through currentDungeon and
 * keeps nothing between calls. Plain fields go through readFloor and writeFloor, with pushPath and
 * setPath on top for file paths; the rest call the dungeon or the scene side directly. The
 * returned int is the number of Lua results, so without a dungeon a getter returns none, and only
 * isAvailable still answers.
 */
#include "game/script/DungeonFloorFunctions.h"

#include "game/core/manager/GameManager.h"
#include "game/core/manager/SceneSide.h"
#include "game/dungeon/Dungeon.h"
#include "game/dungeon/MessageManager.h"
#include "game/script/ScriptArgs.h"
#include "game/script/ScriptHost.h"

#include <memory>
#include <string>

namespace Fenmoor::ScriptCommand::DungeonFloorFunctions {

namespace {

namespace Args = ScriptArgs;
using Dungeon::CDungeon;
using Dungeon::CFloorData;

// The message kinds of the log: a log line and a background text.
constexpr uint32_t kLogLine = 1;
constexpr uint32_t kBackgroundText = 3;

// The game manager keeps the current dungeon alive while a script of its floor runs, so the
// plain pointer serves the call.
CDungeon* currentDungeon() {
    return getScriptHost()->getDungeon().get();
}

// A text argument cut to a floor-data field (the empty text for a bad one).
CFloorData::Path pathArgument(lua_State* L, int index) {
    std::u16string text;
    Args::text(L, index, text);
    return CFloorData::Path(text); // cut to the field
}

// The getter and setter bodies of the floor-data fields: no value without a dungeon.
template <typename Read> int readFloor(lua_State* L, Read read) {
    // The callback must push exactly one value, because the count returned is fixed at 1. It
    // receives the data as the caller declares it, const in the getters here, so reading cannot
    // alter the floor.
    CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    read(L, dungeon->getFloorData());
    return 1;
}

// The callback runs before this returns, which is why setPath may capture its local path by
// reference. Setters read their Lua arguments before calling this, so those are read even when
// there is no dungeon.
template <typename Write> int writeFloor(Write write) {
    if (CDungeon* dungeon = currentDungeon()) {
        write(dungeon->getFloorData());
    }
    return 0;
}

// The member pointer selects which path field to read, so one body serves all the path getters.
int pushPath(lua_State* L, CFloorData::Path CFloorData::*field) {
    return readFloor(
        L, [field](lua_State* S, const CFloorData& data) { Args::pushText(S, (data.*field).view()); });
}

int setPath(lua_State* L, CFloorData::Path CFloorData::*field) {
    const CFloorData::Path path = pathArgument(L, 1);
    return writeFloor([&](CFloorData& data) { data.*field = path; });
}

// Does nothing unless both the dungeon and its message manager exist; the text argument is read
// only after that check.
void addMessage(lua_State* L, uint32_t kind) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr || !dungeon->getMessageManager()) {
        return;
    }
    std::u16string text;
    Args::text(L, 1, text);
    dungeon->getMessageManager()->addMessage(kind, text);
}

} // namespace

int getBackgroundColor(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    // The colour is packed as 0xAARRGGBB. For 0xFF204060 the script receives 32, 64 and 96, in
    // that order; the top byte is not reported.
    const uint32_t color = dungeon->getFloorData().backgroundColor;
    Args::pushInteger(L, static_cast<int32_t>((color >> 16) & 0xFFu));
    Args::pushInteger(L, static_cast<int32_t>((color >> 8) & 0xFFu));
    Args::pushInteger(L, static_cast<int32_t>(color & 0xFFu));
    return 3;
}

int setBackgroundColor(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        // Each channel modulo 256, always opaque.
        auto channel = [L](int index) { return static_cast<uint32_t>(Args::integer(L, index)) & 0xFFu; };
        // Arguments read as 300, -1 and 16 become 44, 255 and 16, giving 0xFF2CFF10. Shifts bind
        // tighter than |, so each channel is moved into place before being merged.
        dungeon->setBackgroundColor(0xFF000000u | channel(1) << 16 | channel(2) << 8 | channel(3));
    }
    return 0;
}

int getFloorNumber(lua_State* L) {
    return readFloor(L, [](lua_State* S, const CFloorData& data) { Args::pushInteger(S, data.floorNumber); });
}

int addLogMessage(lua_State* L) {
    addMessage(L, kLogLine);
    return 0;
}

int addBackgroundLog(lua_State* L) {
    addMessage(L, kBackgroundText);
    return 0;
}

int requestNextDungeon(lua_State* L) {
    CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    // The path is stored before the request is made, so it is already in place when
    // requestNextDungeon runs. Without the argument, the path already in the floor data stays.
    if (Args::hasOptional(L, 1)) {
        dungeon->getFloorData().nextDungeonScriptPath = pathArgument(L, 1);
    }
    dungeon->requestNextDungeon();
    return 0;
}

int requestPrevDungeon(lua_State*) {
    if (CDungeon* dungeon = currentDungeon()) {
        dungeon->requestPrevDungeon();
    }
    return 0;
}

// The flag is stored as 1 or 0 and read back through isDarknessEnabled, as robber and brightFloor
// are through their own tests.
int setEnableDarkness(lua_State* L) {
    const bool on = Args::flag(L, 1);
    return writeFloor([on](CFloorData& data) { data.darknessEnabled = on ? 1 : 0; });
}

int getEnableDarkness(lua_State* L) {
    return readFloor(
        L, [](lua_State* S, const CFloorData& data) { Args::pushFlag(S, data.isDarknessEnabled()); });
}

int setFloorType(lua_State* L) {
    const int32_t type = Args::integer(L, 1);
    return writeFloor([type](CFloorData& data) { data.floorType = type; });
}

int getFloorType(lua_State* L) {
    return readFloor(L, [](lua_State* S, const CFloorData& data) { Args::pushInteger(S, data.floorType); });
}

int setRobber(lua_State* L) {
    const bool on = Args::flag(L, 1);
    return writeFloor([on](CFloorData& data) { data.robber = on ? 1 : 0; });
}

int checkRobber(lua_State* L) {
    return readFloor(L, [](lua_State* S, const CFloorData& data) { Args::pushFlag(S, data.isRobber()); });
}

int setDropTableFilePath(lua_State* L) {
    return setPath(L, &CFloorData::dropTableFilePath);
}

int getDropTableFilePath(lua_State* L) {
    return pushPath(L, &CFloorData::dropTableFilePath);
}

int setClearEventScriptFilePath(lua_State* L) {
    return setPath(L, &CFloorData::clearEventScriptPath);
}

int getClearEventScriptFilePath(lua_State* L) {
    return pushPath(L, &CFloorData::clearEventScriptPath);
}

int jumpScene(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        dungeon->jumpScene(Args::integer(L, 1));
    }
    return 0;
}

int setNextSceneType(lua_State* L) {
    const int32_t type = Args::integer(L, 1);
    return writeFloor([type](CFloorData& data) { data.nextSceneType = type; });
}

int getBGMFilePath(lua_State* L) {
    return pushPath(L, &CFloorData::currentBGMFilePath);
}

// Unlike the other path setters, this hands the path to the dungeon's own method instead of
// assigning the field. The text is still cut to the field size first, by pathArgument.
int setBGMFilePath(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        dungeon->setBGMFilePath(pathArgument(L, 1).str());
    }
    return 0;
}

int getPrevDungeonScriptFilePath(lua_State* L) {
    return pushPath(L, &CFloorData::prevDungeonScriptPath);
}

int getDungeonScriptFilePath(lua_State* L) {
    return pushPath(L, &CFloorData::dungeonScriptPath);
}

int getNextDungeonScriptFilePath(lua_State* L) {
    return pushPath(L, &CFloorData::nextDungeonScriptPath);
}

// The dungeon is only a condition here: the menu layer is created by the scene side and pushed
// onto it. The path stays a full string, not cut to a floor-data field.
int openItemMenu(lua_State* L) {
    if (currentDungeon() == nullptr) {
        return 0;
    }
    std::u16string path;
    Args::text(L, 1, path);
    ISceneSide& side = CGameManager::getInstance()->getSceneSide();
    side.pushLayer(side.createItemMenuLayer(path));
    return 0;
}

int setBrightFloor(lua_State* L) {
    const bool on = Args::flag(L, 1);
    return writeFloor([on](CFloorData& data) { data.brightFloor = on ? 1 : 0; });
}

int isBrightFloor(lua_State* L) {
    return readFloor(L,
                     [](lua_State* S, const CFloorData& data) { Args::pushFlag(S, data.isBrightFloor()); });
}

int isAvailable(lua_State* L) {
    Args::pushFlag(L, currentDungeon() != nullptr);
    return 1;
}

int setCleared(lua_State* L) {
    if (CDungeon* dungeon = currentDungeon()) {
        dungeon->setCleared(Args::flag(L, 1));
    }
    return 0;
}

// The cleared state is asked of the dungeon, not of its floor data, so readFloor does not fit.
int isCleared(lua_State* L) {
    const CDungeon* dungeon = currentDungeon();
    if (dungeon == nullptr) {
        return 0;
    }
    Args::pushFlag(L, dungeon->isCleared());
    return 1;
}

int setWallType(lua_State* L) {
    const int32_t type = Args::integer(L, 1);
    return writeFloor([type](CFloorData& data) { data.wallType = type; });
}

int getWallType(lua_State* L) {
    return readFloor(L, [](lua_State* S, const CFloorData& data) { Args::pushInteger(S, data.wallType); });
}

} // namespace Fenmoor::ScriptCommand::DungeonFloorFunctions
