#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string_view>

namespace Tavrin::Tools::BmfontGen {

// The characters a font is generated for: UTF-16 code units of the basic plane, because the
// font renderer looks glyphs up by one UTF-16 unit.
using CharacterSet = std::set<uint32_t>;

// Printable ASCII, U+0020 to U+007E.
void addAscii(CharacterSet& set);

// Kana, CJK symbols and punctuation, full-width and half-width forms, general punctuation,
// and every non-kanji character of JIS X 0208 (rows 1 to 8, read through the system's EUC-JP
// converter).
void addJapaneseSymbolsAndKana(CharacterSet& set);

// The JIS X 0208 level-1 kanji (rows 16 to 47), read through the system's EUC-JP converter.
// Returns false when the converter is not available.
bool addJisLevel1Kanji(CharacterSet& set);

// Every character of UTF-8 text outside ASCII controls; text that is not valid UTF-8 adds
// nothing and returns false.
bool addUtf8Text(CharacterSet& set, std::string_view text);

// Every character of the UTF-8 text files at path: the file itself, or the text files (scripts,
// sources, tables: .lua .txt .csv .ini .cpp .h .json .xml) of a directory searched recursively.
// Files that are not valid UTF-8 are skipped. Returns false when the path does not exist.
bool addFilesUnder(CharacterSet& set, const std::filesystem::path& path);

} // namespace Tavrin::Tools::BmfontGen
