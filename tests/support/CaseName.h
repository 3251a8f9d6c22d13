#pragma once

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace Tavrin::Test {

// Names for parametrized cases, so that test lists show what each case is instead of a byte
// dump: ASCII letters and digits stay, every run of other ASCII characters becomes one
// underscore and any other character "U" with its hexadecimal code ("past right" gives
// "past_right", u"{3}さん" gives "3_U3055U3093").
template <typename Char> std::string caseName(std::basic_string_view<Char> text) {
    std::string name;
    bool gap = false;
    for (const Char c : text) {
        const auto code = static_cast<unsigned long>(static_cast<std::make_unsigned_t<Char>>(c));
        if (code < 0x80 && !std::isalnum(static_cast<int>(code))) {
            gap = !name.empty();
            continue;
        }
        if (gap) {
            name += '_';
            gap = false;
        }
        if (code < 0x80) {
            name += static_cast<char>(code);
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "U%04lX", code);
            name += hex;
        }
    }
    return name.empty() ? "Empty" : name;
}

inline std::string caseName(const char* text) {
    return caseName(std::string_view(text));
}
inline std::string caseName(const char16_t* text) {
    return caseName(std::u16string_view(text));
}
inline std::string caseName(const std::string& text) {
    return caseName(std::string_view(text));
}

// For tables whose texts may repeat or say little alone: the case's index first keeps every
// name unique.
template <typename Text> std::string caseName(const Text& text, std::size_t index) {
    return std::to_string(index) + "_" + caseName(text);
}

} // namespace Tavrin::Test
