#pragma once

#include <any>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tavrin::FontLib {

// The argument list of a marked-up text: placeholders "{n}" and numbered tags "<n:NAME>" take
// their values from it by index.
using TvMarkupArguments = std::vector<std::any>;

// Replaces every placeholder "{n}" or "{n:f}" that is followed by at least one more character
// with argument n formatted by f (none/s/S: a wide string; d/D, u/U: an integer; f/F: a float
// with six decimals; any other format character: empty text). A placeholder whose index lies
// outside the list (a null list is empty) or whose argument has another type than its format
// needs stays as written, since such texts may come from players and scripts.
std::u16string expandPlaceholders(std::u16string_view text, const TvMarkupArguments* args);

// One tag of the markup, as found in the text.
struct TvMarkupTag {
    std::size_t length = 0;             // characters from "<" to ">" inclusive
    std::u16string name;                // "COLOR", "/COLOR", ...
    std::u16string literal;             // the value of a "<#value:NAME>" tag
    const std::any* argument = nullptr; // the value of a "<n:NAME>" tag, null for the other forms
};

// Recognises a tag starting at text[pos]: "<" digits ":" NAME ">", "<#" value ":" NAME ">" (the
// value holds no ":") or "</" text ">" (named "/" followed by the text). False when no tag
// starts there, also for a numbered tag whose index lies outside the argument list.
bool parseMarkupTag(std::u16string_view text, std::size_t pos, const TvMarkupArguments* args,
                    TvMarkupTag& tag);

// A wide string held by an argument: a std::u16string, or a non-null pointer to one or to
// zero-terminated UTF-16 text. False for any other type.
bool argumentAsWideString(const std::any& value, std::u16string& out);

// Number parsing of literal tag values, independent of the locale: leading white space and a
// sign are accepted; the parse stops at the first character that does not belong to the number.
// Returns the number of characters used, 0 when no number starts the text.
std::size_t parseLeadingFloat(std::u16string_view text, float& value);
std::size_t parseLeadingInteger(std::u16string_view text, long& value);

} // namespace Tavrin::FontLib
