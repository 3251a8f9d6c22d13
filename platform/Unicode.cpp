/*
 * Converts text between UTF-8 and UTF-16 one code point at a time: a decoder reads a code point
 * and moves the index past it, then an appender writes it in the other encoding. The strict
 * conversions stop at the first malformed sequence, while the lenient ones put a substitute there
 * and go on. A decoder that fails leaves the index where it was, so the lenient loops must step
 * forward themselves.
 */
#include "platform/Unicode.h"

#include <cstdint>

namespace Tavrin::Platform {

namespace {

// Decodes one UTF-8 sequence at `i`; false on any malformed, overlong or surrogate form.
bool decodeUtf8(std::string_view s, size_t& i, char32_t& cp) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    if (b0 < 0x80) {
        cp = b0;
        ++i;
        return true;
    }
    int extra;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + k >= s.size()) {
            return false;
        }
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            return false;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // `min` is the smallest value that needs this length, so C0 80 (cp 0, min 0x80) is refused as
    // overlong.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    i += extra + 1;
    return true;
}

bool decodeUtf16(std::u16string_view s, size_t& i, char32_t& cp) {
    char16_t u = s[i];
    if (u < 0xD800 || u > 0xDFFF) {
        cp = u;
        ++i;
        return true;
    }
    // A low surrogate in first place, or a high one at the end of the text, has no partner.
    if (u >= 0xDC00 || i + 1 >= s.size()) {
        return false;
    }
    char16_t low = s[i + 1];
    if (low < 0xDC00 || low > 0xDFFF) {
        return false;
    }
    // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00);
    i += 2;
    return true;
}

void appendUtf16(std::u16string& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

// The result is built in a local string, so `wide` keeps its old content when the input is
// malformed.
bool utf8ToUtf16(std::string_view in, std::u16string& wide) {
    std::u16string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!decodeUtf8(in, i, cp)) {
            return false;
        }
        appendUtf16(out, cp);
    }
    wide = std::move(out);
    return true;
}

bool utf16ToUtf8(std::u16string_view in, std::string& narrowOut) {
    std::string out;
    // Three bytes per unit is the worst case: a surrogate pair takes four bytes for its two units.
    out.reserve(in.size() * 3);
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!decodeUtf16(in, i, cp)) {
            return false;
        }
        appendUtf8(out, cp);
    }
    narrowOut = std::move(out);
    return true;
}

std::u16string utf8ToUtf16Lenient(std::string_view in) {
    std::u16string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!decodeUtf8(in, i, cp)) {
            cp = 0xFFFD;
            // Skipping a single byte keeps a valid character that follows a broken lead byte: E2
            // 41 gives U+FFFD, then 'A'.
            ++i;
        }
        appendUtf16(out, cp);
    }
    return out;
}

std::string utf16ToUtf8Lenient(std::u16string_view in) {
    std::string out;
    out.reserve(in.size() * 3);
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        if (!decodeUtf16(in, i, cp)) {
            // An unpaired surrogate becomes a question mark, and only that one unit is skipped.
            cp = '?';
            ++i;
        }
        appendUtf8(out, cp);
    }
    return out;
}

} // namespace Tavrin::Platform
