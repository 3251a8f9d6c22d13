/*
 * Binds the item-name completion for scripts: one function feeds an item id to it, the other asks
 * the game manager's radix tree for matching names and copies them into a new Lua table.
 */
#include "game/script/GameAutocompCommand.h"

#include "game/item/Autocomp.h"
#include "game/script/ScriptArgs.h"

namespace Fenmoor::ScriptCommand {

namespace {

namespace Args = ScriptArgs;

int insert(lua_State* L) {
    Autocomp::insert(static_cast<uint32_t>(Args::integer(L, 1)));
    return 0;
}

int searchPrefix(lua_State* L) {
    std::u16string prefix;
    Args::text(L, 1, prefix);
    const int32_t category = Args::integer(L, 2);
    const std::vector<std::u16string> names =
        Autocomp::searchPrefix(*CGameManager::getInstance()->getRadixTree(), prefix, category);
    lua_newtable(L);
    for (size_t i = 0; i < names.size(); ++i) {
        Args::pushText(L, names[i]);
        // Lua arrays start at 1, so names[0] goes to key 1; the call pops the text and leaves the
        // table on top.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

} // namespace

const ScriptTableEntry kGameAutocompTable[] = {
    scriptFunction<insert>("insert"),
    scriptFunction<searchPrefix>("searchPrefix"),
    scriptTableEnd(),
};

} // namespace Fenmoor::ScriptCommand
