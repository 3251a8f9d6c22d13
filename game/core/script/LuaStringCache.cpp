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

void CLuaStringCache::pushTable(lua_State* L) {
    if (m_tableReference != LUA_NOREF) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, m_tableReference);
        return;
    }
    // Every place is filled from the start, so that all of them stay in the table's array part.
    lua_createtable(L, kIndexNamePlace, 0);
    for (int place = 1; place < kIndexNamePlace; ++place) {
        lua_pushboolean(L, 0);
        lua_rawseti(L, -2, place);
    }
    lua_pushliteral(L, "__index");
    lua_rawseti(L, -2, kIndexNamePlace);
    lua_pushvalue(L, -1);
    m_tableReference = luaL_ref(L, LUA_REGISTRYINDEX);
}

int CLuaStringCache::push(lua_State* L, int tableIndex, const char* text, size_t length) {
    if (length == 0 || length > kMaxLength) {
        lua_pushlstring(L, text, length);
        return 0;
    }
    const int index = slotOf(text, length);
    Slot& slot = m_slots[index];
    if (slot.length == length && sameName(slot.text, text, length)) {
        lua_rawgeti(L, tableIndex, index + 1);
        return index + 1;
    }
    lua_pushlstring(L, text, length);
    lua_pushvalue(L, -1);
    lua_rawseti(L, tableIndex, index + 1);
    slot.length = static_cast<uint32_t>(length);
    std::memcpy(slot.text, text, length);
    return index + 1;
}

int CLuaStringCache::find(const char* text, size_t length) const {
    if (length == 0 || length > kMaxLength) {
        return 0;
    }
    const int index = slotOf(text, length);
    const Slot& slot = m_slots[index];
    return slot.length == length && sameName(slot.text, text, length) ? index + 1 : 0;
}

void CLuaStringCache::reset() {
    m_tableReference = LUA_NOREF;
    for (Slot& slot : m_slots) {
        slot.length = 0;
    }
}

} // namespace Fenmoor
