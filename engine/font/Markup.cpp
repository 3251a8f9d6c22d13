/*
 * Turns UTF-16 markup into finished text, tag records and numbers, with no state kept between
 * calls. Placeholder expansion is one pass over the text: an index is read, looked up in the
 * argument list and formatted by the type the std::any really holds. Tag recognition looks at one
 * position only and hands back the tag's parts and length, attaching no meaning to the name. The
 * number parsers narrow the start of a text to ASCII so that std::from_chars can read it, then
 * convert the end of the number back into a count of UTF-16 units. The exported functions that can
 * fail answer false or 0 and leave their output parameter as it was.
 */
#include "engine/font/Markup.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace Tavrin::FontLib {
namespace {

constexpr std::size_t kIndexLimit = 0x1000000; // any index at or above this is out of range

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool isSpace(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads decimal digits at text[pos...]; returns the position after them (pos when none).
std::size_t readIndex(std::u16string_view text, std::size_t pos, std::size_t& index) {
    index = 0;
    while (pos < text.size() && isDigit(text[pos])) {
        // Once the limit is reached the value stops growing but the digits are still consumed, so
        // the returned position is right for a run of any length. The largest result is 16777215 *
        // 10 + 9 = 167772159, which cannot wrap even a 32-bit size_t.
        if (index < kIndexLimit) {
            index = index * 10 + static_cast<std::size_t>(text[pos] - u'0');
        }
        ++pos;
    }
    return pos;
}

const std::any* argumentAt(const TvMarkupArguments* args, std::size_t index) {
    if (args == nullptr || index >= args->size()) {
        return nullptr;
    }
    // Points into the caller's list, so it is valid only while that list lives and is not resized.
    return &(*args)[index];
}

std::u16string ascii(std::string_view s) {
    return std::u16string(s.begin(), s.end());
}

template <typename T> std::u16string decimal(T v) {
    // The longest 64-bit values take 20 characters, sign included, so to_chars cannot run out of
    // room and its error code needs no test. It writes no terminator; the length comes from
    // result.ptr.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ascii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

// "%d" and "%u" of the integer types an argument list may hold; false for other types.
bool formatInteger(const std::any& value, bool asUnsigned, std::u16string& out) {
    // any_cast matches the exact type, so a short, a bool or a long long falls through to false.
    // The format decides the signedness, not the stored type: with a 32-bit int, -1 under "u"
    // gives 4294967295, and that unsigned value under "d" gives -1.
    if (const auto* v = std::any_cast<long>(&value)) {
        out = asUnsigned ? decimal(static_cast<unsigned long>(*v)) : decimal(*v);
    } else if (const auto* v = std::any_cast<unsigned long>(&value)) {
        out = asUnsigned ? decimal(*v) : decimal(static_cast<long>(*v));
    } else if (const auto* v = std::any_cast<int>(&value)) {
        out = asUnsigned ? decimal(static_cast<unsigned int>(*v)) : decimal(*v);
    } else if (const auto* v = std::any_cast<unsigned int>(&value)) {
        out = asUnsigned ? decimal(*v) : decimal(static_cast<int>(*v));
    } else {
        return false;
    }
    return true;
}

bool formatFloat(const std::any& value, std::u16string& out) {
    const auto* v = std::any_cast<float>(&value);
    if (v == nullptr) {
        return false;
    }
    // Fixed notation writes out every integer digit: 39 for the largest float, plus sign, point
    // and six decimals, so the buffer always suffices. A double argument is not a float to
    // any_cast and is refused above.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(*v), std::chars_format::fixed, 6);
    out = ascii(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
    return true;
}

// The replacement of one placeholder; false when it must stay as written.
bool formatPlaceholder(const std::any& value, char16_t format, std::u16string& out) {
    switch (format) {
    // The code 0 stands for a placeholder without a format, "{n}".
    case 0:
    case u's':
    case u'S':
        return argumentAsWideString(value, out);
    case u'd':
    case u'D':
        return formatInteger(value, false, out);
    case u'u':
    case u'U':
        return formatInteger(value, true, out);
    case u'f':
    case u'F':
        return formatFloat(value, out);
    default:
        out.clear();
        return true;
    }
}

// The ASCII characters at the start of text (after skipping white space), enough for a number.
std::string asciiPrefix(std::u16string_view text, std::size_t& skipped) {
    skipped = 0;
    while (skipped < text.size() && isSpace(text[skipped])) {
        ++skipped;
    }
    std::string out;
    // Stopping at the first non-ASCII unit keeps one char per UTF-16 unit, so an offset in the
    // result plus `skipped` is an offset in the text. A number is read from at most 64 characters.
    for (std::size_t i = skipped; i < text.size() && text[i] < 0x80 && out.size() < 64; ++i) {
        out.push_back(static_cast<char>(text[i]));
    }
    return out;
}

} // namespace

bool argumentAsWideString(const std::any& value, std::u16string& out) {
    if (const auto* s = std::any_cast<std::u16string>(&value)) {
        out = *s;
        return true;
    }
    const std::u16string* pointer = nullptr;
    // Pointers to const and to non-const are different types to any_cast, so each is asked for
    // separately.
    if (const auto* p = std::any_cast<const std::u16string*>(&value)) {
        pointer = *p;
    } else if (const auto* q = std::any_cast<std::u16string*>(&value)) {
        pointer = *q;
    } else {
        const char16_t* chars = nullptr;
        if (const auto* c = std::any_cast<const char16_t*>(&value)) {
            chars = *c;
        } else if (const auto* d = std::any_cast<char16_t*>(&value)) {
            chars = *d;
        }
        // Reached with null both for an unrelated type and for a null character pointer.
        if (chars == nullptr) {
            return false;
        }
        out = chars;
        return true;
    }
    if (pointer == nullptr) {
        return false;
    }
    out = *pointer;
    return true;
}

std::u16string expandPlaceholders(std::u16string_view text, const TvMarkupArguments* args) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u'{') {
            std::size_t index = 0;
            std::size_t pos = readIndex(text, i + 1, index);
            char16_t format = 0;
            // At least one digit is required, so "{}" stays as written.
            bool shaped = pos > i + 1;
            if (shaped && pos < text.size() && text[pos] == u':') {
                // The format is exactly one character. In "{0:f} " the index ends at 2, the format
                // is at 3 and pos moves to 4, the "}"; copying then resumes at 5. A text ending
                // after the ":" yields 0 and is rejected before pos is used again.
                format = pos + 1 < text.size() ? text[pos + 1] : 0;
                shaped = format != 0;
                pos += 2;
            }
            // Only a placeholder that has at least one more character after its "}" counts.
            if (shaped && pos + 1 < text.size() && text[pos] == u'}') {
                const std::any* value = argumentAt(args, index);
                std::u16string replacement;
                if (value != nullptr && formatPlaceholder(*value, format, replacement)) {
                    out += replacement;
                    // Continues behind the placeholder in the source text, so braces inside an
                    // argument's own text are not expanded.
                    i = pos + 1;
                    continue;
                }
            }
        }
        // Only the current character is copied after a failed match, so a placeholder can still
        // start at the next one: "{{0}x" keeps its first brace and expands "{0}".
        out.push_back(text[i]);
        ++i;
    }
    return out;
}

bool parseMarkupTag(std::u16string_view text, std::size_t pos, const TvMarkupArguments* args,
                    TvMarkupTag& tag) {
    if (pos + 1 >= text.size() || text[pos] != u'<') {
        return false;
    }
    const char16_t kind = text[pos + 1];
    if (kind == u'/') {
        const std::size_t close = text.find(u'>', pos + 2);
        if (close == std::u16string_view::npos) {
            return false;
        }
        tag = TvMarkupTag{};
        tag.name = u"/";
        tag.name += text.substr(pos + 2, close - pos - 2);
        // For "</COLOR>" at 0, close is 7, the name "/COLOR" and the length 8.
        tag.length = close - pos + 1;
        return true;
    }

    std::size_t colon = 0;
    const std::any* argument = nullptr;
    if (isDigit(kind)) {
        std::size_t index = 0;
        colon = readIndex(text, pos + 1, index);
        if (colon >= text.size() || text[colon] != u':') {
            return false;
        }
        argument = argumentAt(args, index);
        if (argument == nullptr) {
            return false;
        }
    } else if (kind == u'#') {
        // The value runs to the first ":" and may itself contain ">", since the closing ">" is
        // searched for only after the colon.
        colon = text.find(u':', pos + 2);
        if (colon == std::u16string_view::npos) {
            return false;
        }
    } else {
        return false;
    }
    const std::size_t close = text.find(u'>', colon + 1);
    if (close == std::u16string_view::npos) {
        return false;
    }
    // The tag is written only after every check has passed; the reset clears what an earlier call
    // left in it.
    tag = TvMarkupTag{};
    tag.name = text.substr(colon + 1, close - colon - 1);
    if (argument == nullptr) {
        // "<#255,0,0,255:COLOR>" has its colon at 13 and its end at 19: literal "255,0,0,255",
        // name "COLOR", length 20.
        tag.literal = text.substr(pos + 2, colon - pos - 2);
    }
    tag.argument = argument;
    tag.length = close - pos + 1;
    return true;
}

std::size_t parseLeadingFloat(std::u16string_view text, float& value) {
    std::size_t skipped = 0;
    const std::string s = asciiPrefix(text, skipped);
    // from_chars accepts "-" but not "+", so a plus is stepped over here. The test below then
    // refuses "+-5", which would otherwise be read as -5.
    const std::size_t sign = (!s.empty() && s[0] == '+') ? 1 : 0;
    if (sign == 1 && s.size() > 1 && s[1] == '-') {
        return 0;
    }
    float parsed = 0.0f;
    const auto result = std::from_chars(s.data() + sign, s.data() + s.size(), parsed);
    if (result.ec == std::errc::invalid_argument || result.ptr == s.data() + sign) {
        return 0;
    }
    value = parsed; // an out-of-range literal keeps from_chars' own answer
    if (result.ec == std::errc::result_out_of_range) {
        value = (s[sign] == '-') ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    }
    // result.ptr is measured from the start of s, so the plus is counted too: "  +1.5,2" skips 2,
    // stops at offset 4 and returns 6.
    return skipped + static_cast<std::size_t>(result.ptr - s.data());
}

std::size_t parseLeadingInteger(std::u16string_view text, long& value) {
    std::size_t skipped = 0;
    const std::string s = asciiPrefix(text, skipped);
    const std::size_t sign = (!s.empty() && s[0] == '+') ? 1 : 0;
    if (sign == 1 && s.size() > 1 && s[1] == '-') {
        return 0;
    }
    long parsed = 0;
    const auto result = std::from_chars(s.data() + sign, s.data() + s.size(), parsed);
    if (result.ec == std::errc::invalid_argument || result.ptr == s.data() + sign) {
        return 0;
    }
    value = parsed;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves `parsed` unchanged on overflow, hence the nearest limit is put in its
        // place. It still moves past all the digits: twenty nines give the maximum and return 20.
        value = (s[sign] == '-') ? std::numeric_limits<long>::min() : std::numeric_limits<long>::max();
    }
    return skipped + static_cast<std::size_t>(result.ptr - s.data());
}

} // namespace Tavrin::FontLib
