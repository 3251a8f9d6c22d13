#pragma once

#include <string>

namespace Tavrin::FileArchiver {

// The lower-casing of entry names, applied alike to the names stored in an archive and to the
// names looked up, so both sides always agree: ASCII, Latin-1, Latin Extended-A, Greek,
// Cyrillic and the full-width Latin letters. Japanese text has no case and stays as it is.
char16_t toLowerUnit(char16_t unit);
std::u16string toLowerName(std::u16string name);

} // namespace Tavrin::FileArchiver
