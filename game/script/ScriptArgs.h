#pragma once

#include "game/core/script/LuaInteger.h"

#include <lua5.1/lua.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// How arguments and results cross between Lua and the game. Every bound function reads its
// arguments and pushes its results only through these helpers: arguments are read by position
// with Lua's own conversions and never raise an error, so a wrong argument arrives as its
// default (null handle, 0, false, empty text).
namespace Fenmoor::ScriptArgs {

// An integer argument, rounded half to even and saturated to 32 bits (never lua_tointeger).
inline int32_t integer(lua_State* L, int index) {
    return toLuaInteger(L, index);
}
// A number argument (0 for a non-number), and the same narrowed to float.
inline double number(lua_State* L, int index) {
    return static_cast<double>(lua_tonumber(L, index));
}
inline float single(lua_State* L, int index) {
    return static_cast<float>(lua_tonumber(L, index));
}
// A flag: only nil and false are false (the number 0 is true).
inline bool flag(lua_State* L, int index) {
    return lua_toboolean(L, index) != 0;
}
// A handle: the pointer of a light userdata, null for any other value (a full userdata's
// memory belongs to Lua and is never taken for a game object).
inline void* handle(lua_State* L, int index) {
    return lua_islightuserdata(L, index) ? lua_touserdata(L, index) : nullptr;
}
template <typename T> T* handle(lua_State* L, int index) {
    return static_cast<T*>(handle(L, index));
}

// Whether an optional argument at `position` is read: only when the call passed exactly
// `position` arguments (fewer or more use the default).
inline bool hasOptional(lua_State* L, int position) {
    return lua_gettop(L) == position;
}

// A text argument as its narrow bytes (UTF-8); empty for nil and other non-texts. A number
// gives its text form, as Lua converts it.
std::string_view narrowText(lua_State* L, int index);
// A text argument converted to UTF-16. False (out left empty) for a value that is not a text
// or number, or bytes that are not valid UTF-8.
bool text(lua_State* L, int index, std::u16string& out);
// Cuts a text to a fixed-capacity field: at most capacity - 1 units (the last one holds the
// terminator), never splitting a surrogate pair.
std::u16string_view cutToField(std::u16string_view text, size_t capacity);
// A text argument copied into a fixed char16_t field of `capacity` units, cut as above and
// zero-terminated; a bad text stores the empty text. False when the text was not usable.
bool textField(lua_State* L, int index, char16_t* field, size_t capacity);

// Results.
inline void pushInteger(lua_State* L, int32_t value) {
    lua_pushinteger(L, value);
}
inline void pushNumber(lua_State* L, double value) {
    lua_pushnumber(L, value);
}
// An unsigned 32-bit value (a serial id) as a number, so 2^31 and above stay positive.
inline void pushUnsigned(lua_State* L, uint32_t value) {
    lua_pushnumber(L, static_cast<lua_Number>(value));
}
inline void pushFlag(lua_State* L, bool value) {
    lua_pushboolean(L, value ? 1 : 0);
}
inline void pushHandle(lua_State* L, const void* object) {
    lua_pushlightuserdata(L, const_cast<void*>(object));
}
// A list of unsigned values (serial ids) as a new sequence table from key 1.
inline void pushUnsignedList(lua_State* L, std::span<const uint32_t> values) {
    lua_createtable(L, static_cast<int>(values.size()), 0);
    for (size_t i = 0; i < values.size(); ++i) {
        pushUnsigned(L, values[i]);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}
// A wide text converted to UTF-8; a text that cannot be converted pushes the empty text.
void pushText(lua_State* L, std::u16string_view text);
inline void pushNarrowText(lua_State* L, std::string_view text) {
    lua_pushlstring(L, text.data(), text.size());
}
// `count` nils: the usual results of a call whose object argument was refused.
inline int pushNils(lua_State* L, int count) {
    for (int i = 0; i < count; ++i) {
        lua_pushnil(L);
    }
    return count;
}

} // namespace Fenmoor::ScriptArgs
