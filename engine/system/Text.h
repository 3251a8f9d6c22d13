#pragma once

#include <string>
#include <string_view>

namespace Tavrin::Utility {

// Wide text is UTF-16 everywhere inside the program; the narrow ("ANSI") text of this platform
// is UTF-8. Both conversions fail, leaving the output untouched, on invalid input (a broken
// UTF-8 sequence, an unpaired surrogate); an empty text converts to an empty text.
bool toWideString(std::string_view narrow, std::u16string& wide);
bool toAnsiString(std::u16string_view wide, std::string& narrow);

// Convenience forms for code that has already validated its text: invalid input yields
// U+FFFD / '?' replacements instead of failing.
std::u16string widen(std::string_view utf8);
std::string narrow(std::u16string_view utf16);

} // namespace Tavrin::Utility
