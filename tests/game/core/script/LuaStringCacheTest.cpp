#include "game/core/script/LuaStringCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Fenmoor::CLuaStringCache;

// Pushes every name through the cache and checks the strings that come back.
void expectPushedAsGiven(lua_State* L, CLuaStringCache& cache, const std::vector<std::string>& names) {
    cache.pushTable(L);
    const int table = lua_gettop(L);
    for (const std::string& name : names) {
        cache.push(L, table, name.data(), name.size());
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        ASSERT_NE(nullptr, text) << name;
        EXPECT_EQ(name, std::string(text, length));
        lua_pop(L, 1);
    }
    EXPECT_EQ(table, lua_gettop(L));
    lua_pop(L, 1);
}

TEST(LuaStringCache, EveryNameComesBackAsItsOwnTextWhateverShareASlot) {
    lua_State* L = luaL_newstate();
    CLuaStringCache cache;
    // Far more names than slots, so that many share one; names differing only in the middle or
    // by an embedded zero; empty and over-long names, which are not kept.
    std::vector<std::string> names;
    for (int i = 0; i < 4 * CLuaStringCache::kSlots; ++i) {
        names.push_back("name" + std::to_string(i));
    }
    names.insert(names.end(), {"axxb", "ayyb", std::string("a\0b", 3), std::string("a\0c", 3), "",
                               std::string(CLuaStringCache::kMaxLength, 'q'),
                               std::string(CLuaStringCache::kMaxLength + 1, 'q'), "__index"});
    // Names of every length that differ from a plain name of that length in one byte only:
    // all but the ends share the plain name's slot, so each is told apart by the comparison.
    for (size_t length = 1; length <= CLuaStringCache::kMaxLength; ++length) {
        for (size_t changed = 0; changed < length; ++changed) {
            std::string name(length, 'm');
            names.push_back(name);
            name[changed] = 'x';
            names.push_back(name);
        }
    }
    expectPushedAsGiven(L, cache, names);
    expectPushedAsGiven(L, cache, names);
    lua_close(L);
}

TEST(LuaStringCache, AResetCacheServesANewState) {
    CLuaStringCache cache;
    lua_State* first = luaL_newstate();
    expectPushedAsGiven(first, cache, {"update", "draw"});
    lua_close(first);
    cache.reset();
    lua_State* second = luaL_newstate();
    expectPushedAsGiven(second, cache, {"update", "draw", "update"});
    lua_close(second);
}

} // namespace
