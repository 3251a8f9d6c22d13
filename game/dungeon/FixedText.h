#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace Fenmoor::Dungeon {

// Texts stored in fixed UTF-16 fields of a record: zero-filled, always ending in a zero unit.

// Copies as much of the text as fits before the final zero unit, never splitting a surrogate
// pair, and zero-fills the rest.
inline void copyToFixedText(char16_t* field, size_t units, std::u16string_view text) {
    if (units == 0) {
        return;
    }
    size_t length = std::min(text.size(), units - 1);
    if (length > 0 && length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) {
        --length; // the pair's low half did not fit
    }
    for (size_t i = 0; i < units; ++i) {
        field[i] = i < length ? text[i] : u'\0';
    }
}

// The text up to the first zero unit, or the whole field when a stored record has none.
inline std::u16string fixedTextToString(const char16_t* field, size_t units) {
    size_t length = 0;
    while (length < units && field[length] != u'\0') {
        ++length;
    }
    return std::u16string(field, length);
}

} // namespace Fenmoor::Dungeon
