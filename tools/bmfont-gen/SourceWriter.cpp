/*
 * Generates C++ source text that embeds a built font as constant arrays. The glyph table comes
 * first, then one byte array per page holding its encoded PNG, then a table pointing at those
 * arrays, and last the face object that ties them together; each part names only what was written
 * before it.
 */
#include "tools/bmfont-gen/SourceWriter.h"

#include "tools/bmfont-gen/PngWriter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace Tavrin::Tools::BmfontGen {
namespace {

void appendBytes(std::string& out, const std::vector<uint8_t>& bytes) {
    char item[8];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(item, sizeof item, "%u,", static_cast<unsigned>(bytes[i]));
        out += item;
        // Breaks the line after every 24 values, so a page does not become one enormous line.
        if (i % 24 == 23) {
            out += '\n';
        }
    }
    out += '\n';
}

} // namespace

// The font needs at least one glyph and one page, because C++ has no empty arrays of unknown
// bound. symbol is pasted in as it is and must be a valid identifier.
std::string encodeFaceSource(const BuiltFont& font, const std::string& symbol) {
    std::string out = "// Made by bmfont-gen: the face \"" + font.faceName + "\" at " +
                      std::to_string(font.size) +
                      " pixels. Not edited by hand.\n"
                      "#include \"engine/graphics/DebugFont.h\"\n\n#include <iterator>\n\n"
                      "namespace Tavrin::Graphics {\nnamespace {\n\n"
                      "constexpr TvDebugGlyph kGlyphs[] = {\n";
    // Sorted by character, so the engine can search them.
    std::vector<GlyphRecord> glyphs = font.glyphs;
    // Works on a copy, as the font is const. The page numbers inside the records stay valid
    // because only the records move.
    std::sort(glyphs.begin(), glyphs.end(),
              [](const GlyphRecord& a, const GlyphRecord& b) { return a.id < b.id; });
    char line[128];
    for (const GlyphRecord& g : glyphs) {
        std::snprintf(line, sizeof line, "    {0x%04X, %u, %u, %u, %u, %d, %d, %d, %u},\n", g.id, g.x, g.y,
                      g.width, g.height, g.xOffset, g.yOffset, g.xAdvance, g.page);
        out += line;
    }
    out += "};\n\n";
    for (size_t i = 0; i < font.pages.size(); ++i) {
        out += "constexpr uint8_t kPage" + std::to_string(i) + "[] = {\n";
        appendBytes(out, encodePng(font.pages[i]));
        out += "};\n\n";
    }
    out += "constexpr TvDebugPage kPages[] = {\n";
    for (size_t i = 0; i < font.pages.size(); ++i) {
        const std::string page = "kPage" + std::to_string(i);
        // sizeof yields the byte count because kPageN is an array here, not a pointer.
        out += "    {" + page + ", sizeof " + page + "},\n";
    }
    out += "};\n\n} // namespace\n\n";
    // A const object at namespace scope is private to its source file by default; the extern
    // declaration before the definition makes it visible to the linker.
    out += "extern const TvDebugFace " + symbol + ";\n";
    out += "const TvDebugFace " + symbol + "{" + std::to_string(font.size) + ", " +
           std::to_string(font.lineHeight) + ", " + std::to_string(font.base) +
           ", kGlyphs, std::size(kGlyphs), kPages, std::size(kPages)};\n\n";
    out += "} // namespace Tavrin::Graphics\n";
    return out;
}

} // namespace Tavrin::Tools::BmfontGen
