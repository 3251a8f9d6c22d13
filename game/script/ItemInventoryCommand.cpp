#include "game/script/ItemInventoryCommand.h"

#include "game/script/ScriptTable.h"

namespace Fenmoor::ScriptCommand {

namespace {

const ScriptTableEntry kHolderEntries[] = {
    scriptTableEnd(),
};

const ScriptTableEntry kOwnerEntries[] = {
    scriptTableEnd(),
};

} // namespace

void registerItemHolderFunctions(lua_State* L) {
    setScriptTableEntries(L, kHolderEntries);
}

void registerItemOwnerFunctions(lua_State* L) {
    setScriptTableEntries(L, kOwnerEntries);
}

} // namespace Fenmoor::ScriptCommand
