#include "game/script/ActorItemCommand.h"

namespace Fenmoor::ScriptCommand {

const ScriptTableEntry kActorItemTable[] = {
    scriptTableEnd(),
};

namespace {

const ScriptTableEntry kActorSignEntries[] = {
    scriptTableEnd(),
};

} // namespace

void registerActorSignFunctions(lua_State* L) {
    setScriptTableEntries(L, kActorSignEntries);
}

} // namespace Fenmoor::ScriptCommand
