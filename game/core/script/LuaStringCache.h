#pragma once

#include <lua5.1/lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Fenmoor {

// Lua strings for names a host pushes again and again (the elements of call paths), kept in
// the registry of the state so that pushing one is an array read instead of hashing and
// interning the text anew. A name is looked up in a small direct-mapped table by its length and
// two of its characters and then compared in full, so a hit is always the same text; a miss
// interns the text and takes the slot over. Names longer than kMaxLength are interned on every
// push. "__index" has a place of its own.
//
// Each slot is a registry reference of its own, so a kept name is pushed straight from the
// registry (pushAt with LUA_REGISTRYINDEX) without a table of the cache's on the stack.
//
// One cache belongs to one Lua universe and is not locked: its owner uses it only where it
// already holds that state's lock. reset() forgets everything and must be called when the
// state is closed.
class CLuaStringCache {
public:
    static constexpr int kSlots = 32;
    static constexpr size_t kMaxLength = 23;

    // Makes the slots' registry references on first use; it allocates, so it may raise an
    // error.
    void prepare(lua_State* L);
    // Whether prepare has made the references, so that pushing a kept name allocates nothing.
    bool isPrepared() const { return m_prepared; }
    // Prepares the cache and pushes the table that holds the strings (the registry); names can
    // be pushed from it while it stays there.
    void pushTable(lua_State* L);
    // Pushes the string with the given bytes; `tableIndex` is LUA_REGISTRYINDEX or where
    // pushTable left the table, and the cache is prepared. Returns the string's place in that
    // table (for pushAt), 0 when it is not kept.
    int push(lua_State* L, int tableIndex, const char* text, size_t length);
    // The place of the string with the given bytes when the cache holds it, else 0. Pushing a
    // string found this way (pushAt) allocates nothing and so cannot raise an error.
    // Inline, forced so: every call by path asks for each of its names.
    [[gnu::always_inline]] int find(const char* text, size_t length) const {
        if (length == 0 || length > kMaxLength) {
            return 0;
        }
        const int index = slotOf(text, length);
        const Slot& slot = m_slots[index];
        return slot.length == length && sameName(slot.text, text, length) ? m_places[index] : 0;
    }
    // Pushes the string that push() last put at `place` (not 0) again.
    static void pushAt(lua_State* L, int tableIndex, int place) { lua_rawgeti(L, tableIndex, place); }
    // Pushes "__index", which the cache keeps from prepare on.
    void pushIndexName(lua_State* L) const { lua_rawgeti(L, LUA_REGISTRYINDEX, m_indexPlace); }
    void reset();

private:
    struct Slot {
        uint32_t length = 0; // 0: empty
        char text[kMaxLength + 1] = {};
    };

    template <typename Word> static bool sameWords(const char* a, const char* b, size_t offset) {
        Word left;
        Word right;
        std::memcpy(&left, a + offset, sizeof(Word));
        std::memcpy(&right, b + offset, sizeof(Word));
        return left == right;
    }

    // Compares two texts of 1 to kMaxLength bytes with a few overlapping word loads that never
    // reach past their ends: a call to memcmp costs more than the comparison for names this
    // short.
    static bool sameName(const char* a, const char* b, size_t length) {
        if (length >= 8) {
            const bool ends = sameWords<uint64_t>(a, b, 0) && sameWords<uint64_t>(a, b, length - 8);
            return length <= 16 ? ends : ends && sameWords<uint64_t>(a, b, 8);
        }
        if (length >= 4) {
            return sameWords<uint32_t>(a, b, 0) && sameWords<uint32_t>(a, b, length - 4);
        }
        return a[0] == b[0] && a[length / 2] == b[length / 2] && a[length - 1] == b[length - 1];
    }

    static int slotOf(const char* text, size_t length) {
        const auto byte = [text](size_t index) { return static_cast<unsigned char>(text[index]); };
        return static_cast<int>((length * 5 + byte(0) + byte(length - 1) * 3) % kSlots);
    }

    bool m_prepared = false;
    int m_places[kSlots] = {};
    int m_indexPlace = 0;
    Slot m_slots[kSlots];
};

} // namespace Fenmoor
