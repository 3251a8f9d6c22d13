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
    // Pushes the string with the given bytes; `tableIndex` is where pushTable left the table.
    // Returns the string's place in that table (for pushAt), 0 when it is not kept.
    int push(lua_State* L, int tableIndex, const char* text, size_t length);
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

// A string cache with its table on the stack, or none (every name interned), for the functions
// that push names along a walk.
struct LuaNames {
    CLuaStringCache* cache = nullptr;
    int tableIndex = 0;

    // Pushes the name and returns a token for pushing it again.
    int push(lua_State* L, const char* text, size_t length) const {
        if (cache != nullptr) {
            return cache->push(L, tableIndex, text, length);
        }
        lua_pushlstring(L, text, length);
        return 0;
    }
    void pushAgain(lua_State* L, int token, const char* text, size_t length) const {
        if (token != 0) {
            CLuaStringCache::pushAt(L, tableIndex, token);
        } else {
            lua_pushlstring(L, text, length);
        }
    }
    void pushIndexName(lua_State* L) const {
        if (cache != nullptr) {
            CLuaStringCache::pushIndexName(L, tableIndex);
        } else {
            lua_pushliteral(L, "__index");
        }
    }
};

} // namespace Fenmoor
