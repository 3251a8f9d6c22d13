/*
 * Fills and reads the registry slots behind the cached names. prepare reserves the references
 * once, push swaps names in and out of them, and reset makes the next prepare start over in a new
 * state.
 */
#include "game/core/script/LuaStringCache.h"

#include <cstring>

namespace Fenmoor {

void CLuaStringCache::prepare(lua_State* L) {
    if (m_prepared) {
        return;
    }
    // A slot holds false until a name takes it; the registry keeps each in its array part.
    for (int& place : m_places) {
        // It must not be nil: luaL_ref gives LUA_REFNIL for nil and reserves no slot.
        lua_pushboolean(L, 0);
        place = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_pushliteral(L, "__index");
    m_indexPlace = luaL_ref(L, LUA_REGISTRYINDEX);
    m_prepared = true;
}

void CLuaStringCache::pushTable(lua_State* L) {
    prepare(L);
    lua_pushvalue(L, LUA_REGISTRYINDEX);
}

int CLuaStringCache::push(lua_State* L, int tableIndex, const char* text, size_t length) {
    if (length == 0 || length > kMaxLength) {
        lua_pushlstring(L, text, length);
        return 0;
    }
    const int index = slotOf(text, length);
    Slot& slot = m_slots[index];
    const int place = m_places[index];
    if (slot.length == length && sameName(slot.text, text, length)) {
        lua_rawgeti(L, tableIndex, place);
        return place;
    }
    lua_pushlstring(L, text, length);
    // The copy goes into the slot; the original stays on the stack as the pushed result.
    lua_pushvalue(L, -1);
    lua_rawseti(L, tableIndex, place);
    // Recorded only after the Lua calls, so an error raised while interning leaves the old name
    // matched with its old string.
    slot.length = static_cast<uint32_t>(length);
    std::memcpy(slot.text, text, length);
    return place;
}

void CLuaStringCache::reset() {
    // The references went with the state.
    m_prepared = false;
    for (Slot& slot : m_slots) {
        slot.length = 0;
    }
}

} // namespace Fenmoor
