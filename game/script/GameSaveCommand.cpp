#include "game/script/GameSaveCommand.h"

#include "engine/system/Text.h"
#include "game/core/manager/GameManager.h"
#include "game/data/save/SaveFolderRecord.h"

#include <cstring>
#include <string>
#include <vector>

namespace Fenmoor::ScriptCommand {

namespace {

// A save file's name: a slot's name with the kept name's suffix, far shorter than this.
using FileName = char[256];
// A load refuses at most the slot's two files; more is never told.
constexpr int kMostTold = 4;

// The narrow text into the buffer, cut to it; false when the text cannot be converted.
bool copyName(const std::u16string& name, FileName& out) {
    std::string narrow;
    if (!Tavrin::Utility::toAnsiString(name, narrow) || narrow.size() >= sizeof out) {
        return false;
    }
    std::memcpy(out, narrow.c_str(), narrow.size() + 1);
    return true;
}

// The kept names of the refusals, taken; the texts are gone before anything is pushed.
int takeNames(FileName (&keptAs)[kMostTold]) {
    IGameData* data = CGameManager::getInstance()->getGameData();
    CSaveFolderRecord* record = data != nullptr ? data->findSaveFolderRecord() : nullptr;
    if (record == nullptr) {
        return 0;
    }
    int count = 0;
    for (const CSaveFolderRecord::CRefusal& refusal : record->takeRefusals()) {
        if (count < kMostTold && copyName(refusal.keptAs, keptAs[count])) {
            ++count;
        }
    }
    return count;
}

int takeRefusedSave(lua_State* L) {
    FileName keptAs[kMostTold];
    const int count = takeNames(keptAs);
    if (count == 0) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, count, 0);
    for (int i = 0; i < count; ++i) {
        lua_pushstring(L, keptAs[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

} // namespace

const ScriptTableEntry kGameSaveTable[] = {
    scriptFunction<takeRefusedSave>("takeRefusedSave"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
