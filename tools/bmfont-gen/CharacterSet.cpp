/*
 * Collects the code points a font should cover into one ordered set, from fixed ranges, JIS X 0208
 * rows, literal text and files. The add functions only insert, so their order does not matter and
 * duplicates merge. Text and files share one strict UTF-8 decoder, while the JIS rows come from
 * iconv, fed with generated EUC-JP byte pairs. Both paths leave out characters above U+FFFF.
 */
#include "tools/bmfont-gen/CharacterSet.h"

#include <iconv.h>

#include <array>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

namespace Tavrin::Tools::BmfontGen {
namespace {

void addRange(CharacterSet& set, uint32_t first, uint32_t last) {
    for (uint32_t c = first; c <= last; ++c) {
        set.insert(c);
    }
}

// Decodes UTF-8 into code points; false on any malformed, overlong or surrogate sequence.
bool decodeUtf8(std::string_view text, CharacterSet* out) {
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        uint32_t cp = 0;
        size_t extra = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            extra = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            extra = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            extra = 3;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so that index must exist: a lead byte E3
        // at index 4 of a 6-byte text needs index 6 and fails.
        if (i + extra >= text.size()) {
            return false; // truncated sequence
        }
        for (size_t k = 1; k <= extra; ++k) {
            const auto cont = static_cast<uint8_t>(text[i + k]);
            if ((cont & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: E3 81 82 gives 0x3, then 0xC1, then 0x3042.
            cp = (cp << 6) | (cont & 0x3F);
        }
        // Indexed by extra: the smallest code point that needs that many continuation bytes. C0 80
        // decodes to 0 with one extra byte, which is below 0x80 and so rejected as overlong.
        static constexpr std::array<uint32_t, 4> minimum{0, 0x80, 0x800, 0x10000};
        if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        // Control characters and code points above U+FFFF are passed over without failing the
        // text. A null out makes the pass a pure check.
        if (out != nullptr && cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0) && cp <= 0xFFFF) {
            out->insert(cp);
        }
        i += extra + 1;
    }
    return true;
}

// Converts rows [firstRow, lastRow] of JIS X 0208, given as EUC-JP byte pairs, to code points.
bool addJisRows(CharacterSet& set, int firstRow, int lastRow) {
    iconv_t cd = iconv_open("UTF-32LE", "EUC-JP");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int cell = 1; cell <= 94; ++cell) {
            // EUC-JP stores row and cell with 0xA0 added to each, so row 16, cell 1 becomes B0 A1,
            // which converts to U+4E9C.
            std::array<char, 2> in{static_cast<char>(0xA0 + row), static_cast<char>(0xA0 + cell)};
            std::array<unsigned char, 8> out{};
            char* inPtr = in.data();
            size_t inLeft = in.size();
            char* outPtr = reinterpret_cast<char*>(out.data());
            size_t outLeft = out.size();
            // Returns the converter to its initial state, so a cell that failed cannot affect the
            // next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // One UTF-32 code point fills 4 of the 8 output bytes; any other remainder means the
            // cell did not map to exactly one code point.
            if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 4) {
                continue; // an unassigned cell
            }
            const uint32_t cp =
                out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
            if (cp >= 0x20 && cp <= 0xFFFF) {
                set.insert(cp);
            }
        }
    }
    iconv_close(cd);
    return true;
}

} // namespace

void addAscii(CharacterSet& set) {
    addRange(set, 0x20, 0x7E);
}

void addJapaneseSymbolsAndKana(CharacterSet& set) {
    addRange(set, 0x2010, 0x2027); // dashes, quotes, ellipsis
    addRange(set, 0x2030, 0x203B); // per mille, primes, reference mark
    addRange(set, 0x3000, 0x303F); // CJK symbols and punctuation
    addRange(set, 0x3041, 0x3096); // hiragana
    addRange(set, 0x3099, 0x30FF); // sound marks, katakana
    addRange(set, 0xFF01, 0xFF9F); // full-width ASCII forms, half-width katakana
    addRange(set, 0xFFE0, 0xFFE6); // full-width signs
    addJisRows(set, 1, 8);
}

bool addJisLevel1Kanji(CharacterSet& set) {
    return addJisRows(set, 16, 47);
}

bool addUtf8Text(CharacterSet& set, std::string_view text) {
    // The first pass only validates, so text that turns out malformed halfway through leaves the
    // set untouched.
    if (!decodeUtf8(text, nullptr)) {
        return false;
    }
    return decodeUtf8(text, &set);
}

bool addFilesUnder(CharacterSet& set, const std::filesystem::path& path) {
    std::error_code ec;
    auto addFile = [&set](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        addUtf8Text(set, text);
    };
    if (std::filesystem::is_regular_file(path, ec)) {
        addFile(path);
        return true;
    }
    if (!std::filesystem::is_directory(path, ec)) {
        return false;
    }
    for (std::filesystem::recursive_directory_iterator it(path, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            addFile(it->path());
        }
    }
    return true;
}

} // namespace Tavrin::Tools::BmfontGen
