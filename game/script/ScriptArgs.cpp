/*
 * Moves text between Lua values and the game's UTF-16 strings, including fixed-size character
 * fields.
 */
#include "game/script/ScriptArgs.h"

#include "engine/system/Text.h"

#include <algorithm>

namespace Fenmoor::ScriptArgs {

std::string_view narrowText(lua_State* L, int index) {
    const int type = lua_type(L, index);
    // Tested first because lua_tolstring turns a number on the stack into a string in place. The
    // returned view points into Lua's own memory, so the value must stay reachable while the view
    // is used.
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        return {};
    }
    size_t length = 0;
    const char* bytes = lua_tolstring(L, index, &length);
    return bytes != nullptr ? std::string_view(bytes, length) : std::string_view();
}

bool text(lua_State* L, int index, std::u16string& out) {
    out.clear();
    // Checked here as well, since narrowText gives the same empty view for a wrong type and for an
    // empty string, and only the first is a failure.
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) {
        return false;
    }
    if (!Tavrin::Utility::toWideString(narrowText(L, index), out)) {
        out.clear();
        return false;
    }
    return true;
}

std::u16string_view cutToField(std::u16string_view text, size_t capacity) {
    if (capacity == 0) {
        return {};
    }
    // One unit is kept for the terminator: with capacity 4, a text of 4 units is cut to 3, or to 2
    // when the third is a high surrogate.
    size_t length = std::min(text.size(), capacity - 1);
    // A high surrogate as the last unit kept would lose its partner.
    if (length > 0 && length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) {
        --length;
    }
    return text.substr(0, length);
}

bool textField(lua_State* L, int index, char16_t* field, size_t capacity) {
    if (field == nullptr || capacity == 0) {
        return false;
    }
    std::u16string wide;
    const bool usable = text(L, index, wide);
    const std::u16string_view cut = cutToField(wide, capacity);
    std::copy(cut.begin(), cut.end(), field);
    // Clears the whole rest, so the field is terminated and keeps no old text, even when the
    // argument was unusable.
    std::fill(field + cut.size(), field + capacity, u'\0');
    return usable;
}

void pushText(lua_State* L, std::u16string_view text) {
    std::string narrow;
    if (!Tavrin::Utility::toAnsiString(text, narrow)) {
        narrow.clear();
    }
    // The narrow copy lives until the push returns; pushing allocates only on Lua's side.
    lua_pushlstring(L, narrow.data(), narrow.size());
}

} // namespace Fenmoor::ScriptArgs
