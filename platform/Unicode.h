#pragma once

#include <string>
#include <string_view>

namespace Tavrin::Platform {

// UTF-8 <-> UTF-16, the two encodings of text at the program's edges and inside it.
// Strict forms fail on malformed input (broken or overlong sequences, encoded surrogates,
// unpaired surrogates); lenient forms replace what they cannot read (U+FFFD / '?').
bool utf8ToUtf16(std::string_view in, std::u16string& out);
bool utf16ToUtf8(std::u16string_view in, std::string& out);
std::u16string utf8ToUtf16Lenient(std::string_view in);
std::string utf16ToUtf8Lenient(std::u16string_view in);

} // namespace Tavrin::Platform
