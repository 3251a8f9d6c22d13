// bmfont-gen: renders a TrueType/OpenType font into a binary bitmap font (version 3) with PNG
// pages, for the engine's bitmap-font loader.
#include "tools/bmfont-gen/CharacterSet.h"
#include "tools/bmfont-gen/FontBuilder.h"
#include "tools/bmfont-gen/SourceWriter.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Tavrin::Tools::BmfontGen;

void usage() {
    std::fputs(
        "usage: bmfont-gen --font FILE --size PIXELS --name NAME (--out DIR | --source FILE --symbol ID)\n"
        "                  [--page-size PIXELS] [--max-pages N] [--japanese] [--text UTF8]...\n"
        "                  [--scan PATH]... [--line-top PIXELS] [--line-height PIXELS]\n"
        "  Always includes printable ASCII. --japanese adds kana, punctuation, full-width\n"
        "  forms, the JIS X 0208 symbols and the level-1 kanji; --text adds the given\n"
        "  characters; --scan adds every character of the UTF-8 files under PATH.\n"
        "  Writes DIR/NAME.fnt and DIR/NAME_<page>.png; fails when more than --max-pages\n"
        "  pages (default 256) would be needed. --source writes the font instead as a C++\n"
        "  source defining the engine's built-in face ID (the developer text's glyphs).\n"
        "  --line-top (0 to 255, default 0) draws every glyph that many pixels lower below\n"
        "  the pen, and inline icons with them. --line-height (1 to 1024) sets the distance\n"
        "  between lines instead of the face's own (at least 1.25 em).\n",
        stderr);
}

// Accepts the whole text or nothing: from_chars refuses signs, leading spaces, empty text and
// values beyond 32 bits, and the end check refuses trailing characters, as in "12px".
bool parseNumber(std::string_view text, uint32_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

} // namespace

// Parses and checks the options, gathers the characters, then renders, packs and writes. Exit code
// 2 means wrong usage, 1 a failure while working and 0 success. No file is written until the
// options are valid and packing has succeeded.
int main(int argc, char** argv) {
    std::string fontFile;
    std::string name;
    std::string outDir;
    std::string sourceFile;
    std::string symbol;
    uint32_t size = 0;
    uint32_t pageSize = 1024;
    uint32_t maxPages = 256;
    uint32_t lineTop = 0;
    // 0 stands for the face's own line height. The option itself refuses 0, so the two cases
    // cannot be confused.
    uint32_t lineHeight = 0;
    bool japanese = false;
    std::vector<std::string> texts;
    std::vector<std::string> scans;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        // Tested before the check for a following value, because this is the one option without a
        // value and may come last.
        if (arg == "--japanese") {
            japanese = true;
        } else if (!hasValue) {
            usage();
            return 2;
        } else if (arg == "--font") {
            fontFile = argv[++i];
        } else if (arg == "--name") {
            name = argv[++i];
        } else if (arg == "--out") {
            outDir = argv[++i];
        } else if (arg == "--source") {
            sourceFile = argv[++i];
        } else if (arg == "--symbol") {
            symbol = argv[++i];
        } else if (arg == "--text") {
            // --text and --scan may be repeated and add up, while a repeated single-value option
            // keeps its last value.
            texts.emplace_back(argv[++i]);
        } else if (arg == "--scan") {
            scans.emplace_back(argv[++i]);
        } else if (arg == "--size") {
            if (!parseNumber(argv[++i], size)) {
                usage();
                return 2;
            }
        } else if (arg == "--max-pages") {
            if (!parseNumber(argv[++i], maxPages)) {
                usage();
                return 2;
            }
        } else if (arg == "--line-top") {
            if (!parseNumber(argv[++i], lineTop) || lineTop > 255) {
                usage();
                return 2;
            }
        } else if (arg == "--line-height") {
            if (!parseNumber(argv[++i], lineHeight) || lineHeight == 0 || lineHeight > 1024) {
                usage();
                return 2;
            }
        } else if (arg == "--page-size") {
            if (!parseNumber(argv[++i], pageSize)) {
                usage();
                return 2;
            }
        } else {
            usage();
            return 2;
        }
    }
    // The first comparison is true when both or neither of --out and --source are given, so
    // exactly one is required. The second ties --symbol to --source. The upper limits also keep
    // the later casts lossless: 512 fits int16_t and 4096 fits uint16_t.
    if (fontFile.empty() || name.empty() || outDir.empty() == sourceFile.empty() ||
        sourceFile.empty() != symbol.empty() || size == 0 || size > 512 || pageSize < 16 || pageSize > 4096 ||
        maxPages == 0 || maxPages > 256) {
        usage();
        return 2;
    }

    CharacterSet characters;
    addAscii(characters);
    if (japanese) {
        // This call returns nothing, so a missing converter shows only in the kanji call that
        // follows, which opens the same one.
        addJapaneseSymbolsAndKana(characters);
        if (!addJisLevel1Kanji(characters)) {
            std::fputs("bmfont-gen: the system has no EUC-JP converter for the kanji list\n", stderr);
            return 1;
        }
    }
    for (const std::string& text : texts) {
        // Bad text on the command line stops the run, whereas a scanned file that is not valid
        // UTF-8 is merely skipped.
        if (!addUtf8Text(characters, text)) {
            std::fprintf(stderr, "bmfont-gen: --text is not valid UTF-8\n");
            return 1;
        }
    }
    for (const std::string& path : scans) {
        if (!addFilesUnder(characters, path)) {
            std::fprintf(stderr, "bmfont-gen: %s does not exist\n", path.c_str());
            return 1;
        }
    }

    std::string error;
    RenderedFont rendered;
    BuiltFont font;
    // The cast keeps the value, since parsing has limited lineTop to 255.
    if (!renderGlyphs(fontFile, size, static_cast<uint8_t>(lineTop), characters, rendered, error)) {
        std::fprintf(stderr, "bmfont-gen: %s\n", error.c_str());
        return 1;
    }
    // Has to stand between the two steps: renderGlyphs sets the line height, and packGlyphs copies
    // it into the finished font.
    if (lineHeight != 0) {
        rendered.lineHeight = static_cast<uint16_t>(lineHeight);
    }
    // Evaluated left to right, so writeFont runs only after packing has succeeded and only when
    // --out was given. Either failure leaves its reason in error.
    if (!packGlyphs(rendered, static_cast<int16_t>(size), static_cast<uint16_t>(pageSize), name, font,
                    error) ||
        (!outDir.empty() && !writeFont(outDir, name, font, error))) {
        std::fprintf(stderr, "bmfont-gen: %s\n", error.c_str());
        return 1;
    }
    if (!sourceFile.empty()) {
        // Without pages the generated source would contain empty arrays, which do not compile.
        if (font.pages.empty()) {
            std::fprintf(stderr, "bmfont-gen: the font has none of the characters\n");
            return 1;
        }
        const std::string source = encodeFaceSource(font, symbol);
        std::ofstream file(sourceFile, std::ios::binary | std::ios::trunc);
        file.write(source.data(), static_cast<std::streamsize>(source.size()));
        // Flushing first pushes the buffered bytes to the file, so a write error such as a full
        // disk shows up here and not after success has been reported.
        if (!file.flush()) {
            std::fprintf(stderr, "bmfont-gen: cannot write %s\n", sourceFile.c_str());
            return 1;
        }
    }
    // The first count is lower than the second when the font lacks some of the requested
    // characters or a glyph could not be loaded.
    std::printf("bmfont-gen: %s: %zu glyphs of %zu requested on %zu page(s)\n", name.c_str(),
                font.glyphs.size(), characters.size(), font.pages.size());
    return 0;
}
