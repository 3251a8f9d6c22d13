#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Tavrin::Platform {

// The largest settings file that is read: far above any real one (a few kilobytes), so a file
// above it is damaged or hostile. Such a file reads as empty, with a line on stderr naming it,
// and is never rewritten.
inline constexpr size_t kMaxProfileFileSize = 1024u * 1024u;

// Profile (INI) files as the program has always read them: "[Section]" lines, then
// "key=value" lines; sections and keys match without regard to ASCII case; values lose
// surrounding blanks and one pair of matching quotes. The file is UTF-8 (a BOM is skipped).
// Reading never writes: a missing file, section or key gives the default. Where a key
// appears more than once in a section (or in several sections of one name) the first wins.

// A profile file read and parsed once, in time linear in its size, for a reader that looks
// up many keys (the settings at start-up).
class ProfileFile {
public:
    // Reads the whole file; a missing, unreadable or too large file reads as an empty profile.
    static ProfileFile read(const std::string& path);
    // Parses profile text in UTF-8.
    static ProfileFile parse(std::string_view text);

    // The value of the key, or null when the section or the key is missing.
    const std::u16string* find(std::u16string_view section, std::u16string_view key) const;
    // The value as an integer: optional sign, decimal digits or a 0x hex number, read up to
    // the first other character; a value with no digits at all reads as 0.
    int32_t getInt(std::u16string_view section, std::u16string_view key, int32_t defaultValue) const;
    // The whole value, or the default without its surrounding blanks.
    std::u16string getString(std::u16string_view section, std::u16string_view key,
                             std::u16string_view defaultValue) const;
    // The value (or the default) cut to `bufferChars - 1` characters, as a fixed buffer of that
    // many characters would hold it. Returns the number of characters copied.
    size_t getString(std::u16string_view section, std::u16string_view key, std::u16string_view defaultValue,
                     std::u16string& out, size_t bufferChars) const;

private:
    // Section -> key -> value, names folded to lower case.
    std::map<std::u16string, std::map<std::u16string, std::u16string, std::less<>>, std::less<>> m_sections;
};

// One look-up in the file at `path`, read afresh, as the Windows functions do.
int32_t getProfileInt(const std::string& path, std::u16string_view section, std::u16string_view key,
                      int32_t defaultValue);
size_t getProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view defaultValue, std::u16string& out, size_t bufferChars);

// Sets a key, adding the section or the file when missing; the file is replaced atomically.
// False, and the file left alone, when it is larger than kMaxProfileFileSize.
bool writeProfileString(const std::string& path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value);

} // namespace Tavrin::Platform
