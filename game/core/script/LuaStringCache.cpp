#include "game/core/script/LuaStringCache.h"

#include <cstring>

namespace Fenmoor {

namespace {

template <typename Word> Word load(const char* bytes) {
    Word word;
    std::memcpy(&word, bytes, sizeof(Word));
    return word;
}

template <typename Word> bool sameWords(const char* a, const char* b, size_t offset) {
    return load<Word>(a + offset) == load<Word>(b + offset);
}

// Compares two texts of 1 to kMaxLength bytes with a few overlapping word loads that never reach
// past their ends: a call to memcmp costs more than the comparison for names this short.
bool sameName(const char* a, const char* b, size_t length) {
    if (length >= 8) {
        const bool ends = sameWords<uint64_t>(a, b, 0) && sameWords<uint64_t>(a, b, length - 8);
        return length <= 16 ? ends : ends && sameWords<uint64_t>(a, b, 8);
    }
    if (length >= 4) {
        return sameWords<uint32_t>(a, b, 0) && sameWords<uint32_t>(a, b, length - 4);
    }
    return a[0] == b[0] && a[length / 2] == b[length / 2] && a[length - 1] == b[length - 1];
}

} // namespace

void CLuaStringCache::prepare(lua_State* L) {
    if (m_prepared) {
        return;
    }
    // A slot holds false until a name takes it; the registry keeps each in its array part.
    for (int& place : m_places) {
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
    lua_pushvalue(L, -1);
    lua_rawseti(L, tableIndex, place);
    slot.length = static_cast<uint32_t>(length);
    std::memcpy(slot.text, text, length);
    return place;
}

int CLuaStringCache::find(const char* text, size_t length) const {
    if (length == 0 || length > kMaxLength) {
        return 0;
    }
    const int index = slotOf(text, length);
    const Slot& slot = m_slots[index];
    return slot.length == length && sameName(slot.text, text, length) ? m_places[index] : 0;
}

void CLuaStringCache::reset() {
    // The references went with the state.
    m_prepared = false;
    for (Slot& slot : m_slots) {
        slot.length = 0;
    }
}

} // namespace Fenmoor
