#include "game/script/GameSaveCommand.h"

#include "engine/system/Text.h"
#include "game/data/save/RefusedSave.h"

#include <cstring>
#include <optional>
#include <string>

namespace Fenmoor::ScriptCommand {

namespace {

// A save file's name: a slot's name with the kept name's suffix, far shorter than this.
using FileName = char[256];

// The narrow text into the buffer, cut to it; false when the text cannot be converted.
bool copyName(const std::u16string& name, FileName& out) {
    std::string narrow;
    if (!Tavrin::Utility::toAnsiString(name, narrow) || narrow.size() >= sizeof out) {
        return false;
    }
    std::memcpy(out, narrow.c_str(), narrow.size() + 1);
    return true;
}

// The refusal's names, taken; the texts are gone before anything is pushed.
bool takeNames(FileName& keptAs, FileName& file) {
    const std::optional<RefusedSave> refusal = RefusedSaves::take();
    return refusal && copyName(refusal->keptAs, keptAs) && copyName(refusal->file, file);
}

int takeRefusedSave(lua_State* L) {
    FileName keptAs;
    FileName file;
    if (!takeNames(keptAs, file)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, keptAs);
    lua_pushstring(L, file);
    return 2;
}

} // namespace

const ScriptTableEntry kGameSaveTable[] = {
    scriptFunction<takeRefusedSave>("takeRefusedSave"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
