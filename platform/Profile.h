#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Tavrin::Platform {

// Profile (INI) files as the program has always read them: "[Section]" lines, then
// "key=value" lines; sections and keys match without regard to ASCII case; values lose
// surrounding blanks and one pair of matching quotes. The file is UTF-8 (a BOM is skipped).
// Reading never writes: a missing file, section or key gives the default.

// The value as an integer: optional sign, decimal digits or a 0x hex number, read up to the
// first other character; a value with no digits at all reads as 0.
int32_t getProfileInt(const std::string& path, std::u16string_view section, std::u16string_view key,
                      int32_t defaultValue);

// The value (or the default) cut to `bufferChars - 1` characters, as a fixed buffer of that
// many characters would hold it. Returns the number of characters copied.
size_t getProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view defaultValue, std::u16string& out, size_t bufferChars);

// Sets a key, adding the section or the file when missing; the file is replaced atomically.
bool writeProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value);

} // namespace Tavrin::Platform
