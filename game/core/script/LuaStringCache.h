#pragma once

#include <lua5.1/lua.hpp>

#include <cstddef>
#include <cstdint>

namespace Fenmoor {

// Lua strings for names a host pushes again and again (the elements of call paths, "__index"),
// kept in a table of the state so that pushing one is an array read instead of hashing and
// interning the text anew. A name is looked up in a small direct-mapped table by its length and
// two of its characters and then compared in full, so a hit is always the same text; a miss
// interns the text and takes the slot over. Names longer than kMaxLength are interned on every
// push. "__index" has a slot of its own.
//
// One cache belongs to one Lua universe and is not locked: its owner uses it only where it
// already holds that state's lock. reset() forgets everything and must be called when the
// state is closed.
class CLuaStringCache {
public:
    static constexpr int kSlots = 32;
    static constexpr size_t kMaxLength = 23;

    // Pushes the table that holds the strings (made on first use); names are pushed from it
    // while it stays there.
    void pushTable(lua_State* L);
    // Whether pushTable has made the table, so that pushing it allocates nothing.
    bool hasTable() const { return m_tableReference != LUA_NOREF; }
    // Pushes the string with the given bytes; `tableIndex` is where pushTable left the table.
    // Returns the string's place in that table (for pushAt), 0 when it is not kept.
    int push(lua_State* L, int tableIndex, const char* text, size_t length);
    // The place of the string with the given bytes when the cache holds it, else 0. Pushing a
    // string found this way (pushAt) allocates nothing and so cannot raise an error.
    int find(const char* text, size_t length) const;
    // Pushes the string that push() last put at `place` (not 0) again.
    static void pushAt(lua_State* L, int tableIndex, int place) { lua_rawgeti(L, tableIndex, place); }
    static void pushIndexName(lua_State* L, int tableIndex) { lua_rawgeti(L, tableIndex, kIndexNamePlace); }
    void reset();

private:
    static constexpr int kIndexNamePlace = kSlots + 1;

    struct Slot {
        uint32_t length = 0; // 0: empty
        char text[kMaxLength + 1] = {};
    };

    static int slotOf(const char* text, size_t length) {
        const auto byte = [text](size_t index) { return static_cast<unsigned char>(text[index]); };
        return static_cast<int>((length * 5 + byte(0) + byte(length - 1) * 3) % kSlots);
    }

    int m_tableReference = LUA_NOREF;
    Slot m_slots[kSlots];
};

} // namespace Fenmoor
