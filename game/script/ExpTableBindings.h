#pragma once

#include "game/script/ScriptArgs.h"

// The bindings of an EXP table, which items and signs both keep. `Resolve(L, 1)` finds the
// object from the first argument and gives null for a refused handle.
namespace Fenmoor::ScriptCommand::ExpTable {

// (object, level, exp): adds the entry; nothing for a refused object.
template <auto Resolve> int add(lua_State* L) {
    if (auto* object = Resolve(L, 1)) {
        object->addExpTable(ScriptArgs::integer(L, 2), ScriptArgs::integer(L, 3));
    }
    return 0;
}

// (object, level) -> {level = level, exp = exp} of the object's entry for the level; an empty
// table when there is none, nil for a refused object.
template <auto Resolve> int at(lua_State* L) {
    const auto* object = Resolve(L, 1);
    if (object == nullptr) {
        return ScriptArgs::pushNils(L, 1);
    }
    const auto* entry = object->getExpTableAt(ScriptArgs::integer(L, 2));
    lua_createtable(L, 0, entry != nullptr ? 2 : 0);
    if (entry != nullptr) {
        ScriptArgs::pushInteger(L, entry->level);
        lua_setfield(L, -2, "level");
        ScriptArgs::pushInteger(L, entry->exp);
        lua_setfield(L, -2, "exp");
    }
    return 1;
}

} // namespace Fenmoor::ScriptCommand::ExpTable
