/*
 * Checks how names registered into a Lua table look to a script. The three register calls fill the
 * table on top of the stack, which is then published as the global Data for the script to read.
 */
#include "game/data/game/GameDataManager.h"

#include <gtest/gtest.h>

#include <lua5.1/lua.hpp>

namespace Fenmoor::Test {
namespace {

TEST(GlobalNames, TheNameTablesMapNamesToTheirIndices) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_newtable(L);
    CGameDataManager::registerGlobalFlags(L);
    CGameDataManager::registerGlobalIntegers(L);
    CGameDataManager::registerGlobalFloats(L);
    lua_setglobal(L, "Data");
    EXPECT_EQ(luaL_dostring(L, R"(
        local function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end
        return count(Data.GlobalFlags), Data.GlobalFlags.BlacksmithWorked, Data.GlobalFlags.Earwig13,
               count(Data.GlobalIntegers), Data.GlobalIntegers.VarnellaFavorCap,
               Data.GlobalIntegers.LastShuffleMapIndex, count(Data.GlobalFloats))"),
              0);
    const int expected[] = {30, 518, 662, 16, 522, 552, 0};
    for (int i = 0; i < 7; ++i) {
        // The script leaves seven results on the stack, so i - 7 runs from -7, the first, to -1,
        // the last.
        EXPECT_EQ(lua_tointeger(L, i - 7), expected[i]) << i;
    }
    lua_close(L);
}

} // namespace
} // namespace Fenmoor::Test
